// The chart's line objects in a pane. The drawing tools' kinds are drawn from the same shapes their
// previews show (LineGeometry); rectangles, icons and plain lines are drawn here.
#include "formula/paint/LineGeometry.h"
#include "formula/paint/PaintSupport.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"

#include <QFont>
#include <QPainter>

namespace zepora::formula::paint {

namespace {

// Line kinds handled here rather than by ToolShapes: a rectangle and two kinds drawn as icons.
constexpr int kRectangle = 21;
constexpr int kIcon1 = 22;
constexpr int kIcon2 = 23;

// Any style value not listed, 0 included, is solid.
Qt::PenStyle penStyleOf(std::uint8_t style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// The kinds that ToolShapes draws, matching the TToolKind values.
bool isToolKind(int kind)
{
    switch (kind) {
    case tkTrendLine:
    case tkArc:
    case tkGoldenSection:
    case tkPercentage:
    case tkSpeedResistance:
    case tkGannAngles:
    case tkText: return true;
    default: return false;
    }
}

} // namespace

// The pane's text font, also used as the base font for hit-testing texts, so hits match what is
// drawn.
QFont TGSPainter::PaneFont()
{
    QFont font("Tahoma");
    font.setPointSize(8);
    return font;
}

TPlotFrame TGSPainter::Frame() const
{
    return plotFrame(m_layout, m_range);
}

QPoint TGSPainter::AnchorPixel(int bar, float value) const
{
    // Goes through the same single-precision row conversion as the tool previews, so an object
    // lands where its preview did.
    return QPoint(ColumnOfBar(m_layout, bar), RowOfPrice(Frame(), value));
}

TLineShapes TGSPainter::ShapesOf(const XXLine& line) const
{
    const QPoint a1 = AnchorPixel(line.bar1, line.value1);
    const QPoint a2 = AnchorPixel(line.bar2, line.value2);
    if (isToolKind(line.kind))
        return ToolShapes(line.kind, a1, a2, Frame(), fromGbk(line.text), line.fontSize);
    TLineShapes out;
    // The four edges of the rectangle spanned by the two anchors, normalised so that either anchor
    // order works.
    if (line.kind == kRectangle) {
        const QRect r = QRect(a1, a2).normalized();
        out.segments = {{r.topLeft(), r.topRight()}, {r.topRight(), r.bottomRight()},
                        {r.bottomRight(), r.bottomLeft()}, {r.bottomLeft(), r.topLeft()}};
    } else if (line.kind != kIcon1 && line.kind != kIcon2) {
        out.segments.push_back({a1, a2});
        if (line.HasPoint3())
            out.segments.push_back({a2, AnchorPixel(line.bar3, line.value3)});
    }
    return out;
}

int TGSPainter::LineAt(QPoint at, int tolerance) const
{
    // Returns the index into Lines, or -1. A zero scale or a point outside the plot grown by the
    // tolerance never hits.
    if (m_range.E == 0 || !PlotRect().adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(at))
        return -1;
    // The topmost (last drawn) object wins.
    for (int i = static_cast<int>(Lines.size()) - 1; i >= 0; --i) {
        const XXLine& line = Lines[static_cast<std::size_t>(i)];
        if (line.kind == kIcon1 || line.kind == kIcon2) {
            const QImage icon = iconImage(line.kind == kIcon2 ? "IC2" : "IC1");
            // The icon's box centred on its anchor, as drawLine places it.
            QRect box(QPoint(0, 0), icon.size());
            box.moveCenter(AnchorPixel(line.bar1, line.value1));
            if (box.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(at))
                return i;
        } else if (ShapesNear(ShapesOf(line), at, tolerance, PaneFont())) {
            return i;
        }
    }
    return -1;
}

void TGSPainter::drawLine(const XXLine& line)
{
    if (line.kind == kIcon1 || line.kind == kIcon2) {
        const QImage icon = iconImage(line.kind == kIcon2 ? "IC2" : "IC1");
        const QPoint a1 = AnchorPixel(line.bar1, line.value1);
        m_p->drawImage(a1.x() - icon.width() / 2, a1.y() - icon.height() / 2, icon);
        return;
    }
    // The pen is at least one pixel wide; the style number maps through penStyleOf.
    const QPen pen(fromBgr(line.colour), std::max(1, line.penWidth), penStyleOf(line.penStyle));
    DrawShapes(*m_p, ShapesOf(line), pen);
}

} // namespace zepora::formula::paint
