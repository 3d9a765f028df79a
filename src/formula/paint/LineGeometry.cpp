/*
 * Turns a drawing tool's two anchor points into shapes for one plot frame: segments (solid or
 * dotted), half-ellipse arcs and text anchored at a point. It then paints these shapes or
 * hit-tests them. ToolShapes picks a builder by tool kind. PriceOfRow and RowOfPrice map linearly
 * between pixel rows and the frame's price range, and edgePoint and RayEnd extend lines to the
 * frame's edges. DrawShapes and ShapesNear both size text through TextBox, so a label is hit where
 * it is painted.
 */
#include "formula/paint/LineGeometry.h"
#include "formula/paint/PaintSupport.h"

#include "formula/runtime/TextScan.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zepora::formula::paint {

namespace {

// Text is anchored at its bottom-left corner, just above the line it labels.
constexpr int kLabelAlign = Qt::AlignLeft | Qt::AlignBottom;

int trunc(double v)
{
    return toPixel(v);
}

// The point where the line y = c + s·x meets the row yEdge, held to the plot's left and right edges.
QPoint edgePoint(double s, double c, int yEdge, const TPlotFrame& f)
{
    // Solves the line for x at row yEdge. If that x lies outside the plot, x is clamped to the
    // edge and y is recomputed on the line. Example: s 0.5, c 10, yEdge 210, right 300 gives x
    // 400, so the point becomes (300, 160).
    const int x = trunc((yEdge - c) / s);
    if (x < f.left)
        return QPoint(f.left, trunc(c + s * f.left));
    if (x > f.right)
        return QPoint(f.right, trunc(c + s * f.right));
    return QPoint(x, yEdge);
}

// The level labels "  Base %6.3f", "100.0%% %6.3f" and "%5.1f%% %6.3f", whatever the locale.
QString levelLabel(const std::string& head, float value)
{
    return QString::fromStdString(head + " " + text::formatFixed(value, 3, 6));
}

void trendLine(TLineShapes& out, QPoint p1, QPoint p2, const TPlotFrame& f)
{
    // A level or upright drag has no slope to extend: nothing, as the preview shows.
    if (p1.x() == p2.x() || p1.y() == p2.y())
        return;
    // Slope in rows per column, and the row where the line meets column 0.
    const double s = static_cast<double>(p2.y() - p1.y()) / (p2.x() - p1.x());
    const double c = p1.y() - p1.x() * s;
    // The segment runs from the top row to the bottom row, each end held to the side edges.
    out.segments.push_back({edgePoint(s, c, f.top, f), edgePoint(s, c, f.bottom, f)});
}

void arc(TLineShapes& out, QPoint p1, QPoint p2)
{
    if (p1 == p2)
        return;
    out.segments.push_back({p1, p2});
    const int dx = std::abs(p2.x() - p1.x());
    const int dy = std::abs(p2.y() - p1.y());
    // A level or upright drag keeps only the straight chord.
    if (dx == 0 || dy == 0)
        return;
    const bool below = p2.y() > p1.y();
    const bool leftOf = p2.x() < p1.x();
    // Half an ellipse starting at p1, counter-clockwise, through p2.
    QPoint centre;
    int start = 0;
    // The centre is chosen so that p1 sits at the start angle and p2 at the half-way point.
    // Example: p1 (100,100) and p2 (60,140) give centre (100,140) and start 90. The arc runs from
    // the top at p1, through p2 on the left, to the bottom at (100,180).
    if (below && leftOf) {
        centre = QPoint(p1.x(), p1.y() + dy);
        start = 90;
    } else if (below) {
        centre = QPoint(p1.x() + dx, p1.y());
        start = 180;
    } else if (leftOf) {
        centre = QPoint(p1.x() - dx, p1.y());
        start = 0;
    } else {
        centre = QPoint(p1.x(), p1.y() - dy);
        start = 270;
    }
    // Angles are stored in whole degrees, counter-clockwise from three o'clock, and DrawShapes
    // scales them to Qt's sixteenths.
    out.arcs.push_back({QRect(centre.x() - dx, centre.y() - dy, 2 * dx, 2 * dy), start, 180});
}

void levels(TLineShapes& out, int kind, QPoint p1, QPoint p2, const TPlotFrame& f)
{
    // The prices at the two anchor rows are 0 % and 100 %. Factors above 1 reach past p2.
    const float base = PriceOfRow(f, p1.y());
    const float whole = PriceOfRow(f, p2.y());
    out.segments.push_back({QPoint(f.left, p1.y()), QPoint(f.right, p1.y())});
    out.segments.push_back({QPoint(f.left, p2.y()), QPoint(f.right, p2.y())});
    out.texts.push_back({QPoint(f.left + 2, p1.y() - 1), levelLabel("  Base", base), kLabelAlign});
    out.texts.push_back({QPoint(f.left + 2, p2.y() - 1), levelLabel("100.0%", whole), kLabelAlign});
    for (float factor : LevelFactors(kind)) {
        // Example: base 10, whole 20, factor 0.382 gives 13.82.
        const float v = base + (whole - base) * factor;
        const int row = RowOfPrice(f, v);
        // A level on or beyond the top or bottom row is left out, lines and label alike.
        if (row <= f.top || row >= f.bottom)
            continue;
        out.segments.push_back({QPoint(f.left, row), QPoint(f.right, row), true});
        // Example: 0.382 gives the head "38.2%".
        const std::string percent = text::formatFixed(factor * 100.0f, 1, 5) + "%";
        out.texts.push_back({QPoint(f.left + 2, row - 1), levelLabel(percent, v), kLabelAlign});
    }
}

// A ray from p through q; its label, when given, sits at the ray's end inside the plot.
void ray(TLineShapes& out, QPoint p, QPoint q, const TPlotFrame& f, bool dotted, const QString& label = QString())
{
    const std::optional<QPoint> end = RayEnd(p, q, f);
    if (!end)
        return;
    out.segments.push_back({p, *end, dotted});
    if (label.isEmpty())
        return;
    // Near the right edge the label ends at the ray's end and reads leftwards. Near the top it
    // hangs below the end, so it stays inside the plot.
    const bool atRight = end->x() >= f.right - 1;
    const bool atTop = end->y() <= f.top + 1;
    const int align = (atRight ? Qt::AlignRight : Qt::AlignLeft) | (atTop ? Qt::AlignTop : Qt::AlignBottom);
    out.texts.push_back({QPoint(end->x() + (atRight ? -2 : 2), end->y()), label, align});
}

void speedResistance(TLineShapes& out, QPoint p1, QPoint p2, const TPlotFrame& f)
{
    // Only left-to-right drags draw anything.
    if (p1.x() >= p2.x())
        return;
    // Integer division: the dotted rays pass p2's column at a third and two thirds of the drag's
    // height, and the solid ray passes through p2.
    const int third = (p2.y() - p1.y()) / 3;
    ray(out, p1, QPoint(p2.x(), p1.y() + third), f, true);
    ray(out, p1, QPoint(p2.x(), p1.y() + third * 2), f, true);
    ray(out, p1, p2, f, false);
}

void gannAngles(TLineShapes& out, QPoint p1, QPoint p2, const TPlotFrame& f)
{
    if (p1.x() >= p2.x())
        return;
    // The vertical leg goes from p1 toward the edge the drag points at; the horizontal leg goes to
    // the right edge.
    out.segments.push_back({p1, QPoint(p1.x(), p2.y() < p1.y() ? f.top : f.bottom)});
    out.segments.push_back({p1, QPoint(f.right, p1.y())});
    ray(out, p1, p2, f, false);
    const int dx = p2.x() - p1.x();
    const int dy = p2.y() - p1.y();
    // The 1:k rays meet p2's column at dy/k, and the k:1 rays meet p2's row at dx/k. Example: dx
    // 80, dy -40, k 4 gives (p2.x, p1.y - 10) and (p1.x + 20, p2.y). An offset that truncates to 0
    // leaves a level or upright ray, which RayEnd drops.
    for (int k : {2, 3, 4, 8}) {
        ray(out, p1, QPoint(p2.x(), p1.y() + dy / k), f, true, QStringLiteral("1:%1").arg(k));
        ray(out, p1, QPoint(p1.x() + dx / k, p2.y()), f, true, QStringLiteral("%1:1").arg(k));
    }
    // The fan's inner pair, between 1:1 and 2:1 on either side.
    ray(out, p1, QPoint(p2.x(), p1.y() + dy * 2 / 3), f, true, QStringLiteral("2:3"));
    ray(out, p1, QPoint(p1.x() + dx * 2 / 3, p2.y()), f, true, QStringLiteral("3:2"));
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // Projects p onto the segment and clamps to its ends, so points beyond an end measure to that
    // end. A zero-length segment measures to a.
    double t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

bool nearArc(const TLineArc& a, QPoint at, int tolerance)
{
    const QPointF c = QRectF(a.box).center();
    const double rx = a.box.width() / 2.0;
    const double ry = a.box.height() / 2.0;
    // Approximates the arc by 64 chords and tests each one. The sine is subtracted because screen
    // rows grow downward while the angles turn counter-clockwise.
    constexpr int kSteps = 64;
    QPointF prev;
    for (int i = 0; i <= kSteps; ++i) {
        const double deg = a.startDeg + a.spanDeg * static_cast<double>(i) / kSteps;
        const double rad = deg * M_PI / 180.0;
        const QPointF pt(c.x() + rx * std::cos(rad), c.y() - ry * std::sin(rad));
        if (i > 0 && distanceToSegment(at, prev, pt) <= tolerance)
            return true;
        prev = pt;
    }
    return false;
}

} // namespace

TPlotFrame plotFrame(const TPaneLayout& layout, const TValueRange& range)
{
    TPlotFrame f;
    f.left = layout.left;
    f.top = layout.top;
    f.right = layout.plotRight();
    f.bottom = layout.plotBottom();
    f.max = static_cast<float>(range.max);
    f.min = static_cast<float>(range.min);
    return f;
}

float PriceOfRow(const TPlotFrame& f, int y)
{
    // A zero-height frame answers the top price instead of dividing by zero.
    if (f.bottom == f.top)
        return f.max;
    // The top row maps to max and the bottom row to min. Example: top 0, bottom 100, max 20, min
    // 10, row 25 gives 17.5.
    return f.max - static_cast<float>(y - f.top) * (f.max - f.min) / static_cast<float>(f.bottom - f.top);
}

int RowOfPrice(const TPlotFrame& f, float value)
{
    const float perPixel = (f.max - f.min) / static_cast<float>(f.bottom - f.top);
    // A flat range or zero height answers the top row. Otherwise the inverse of PriceOfRow
    // applies: 17.5 in the frame above gives row 25.
    if (!(perPixel != 0) || f.bottom == f.top)
        return f.top;
    return trunc(static_cast<double>((f.max - value) / perPixel)) + f.top;
}

int BarOfColumn(const TPaneLayout& layout, int x)
{
    // A non-positive bar spacing is taken as one pixel per bar. Example: left 50, t 8, first 100
    // and x 90 give bar 105.
    const double t = layout.t > 0 ? layout.t : 1;
    return layout.first + trunc((x - layout.left) / t);
}

int ColumnOfBar(const TPaneLayout& layout, int bar)
{
    return layout.centre(bar);
}

std::optional<QPoint> RayEnd(QPoint p, QPoint q, const TPlotFrame& f)
{
    if (p.x() == q.x() || p.y() == q.y())
        return std::nullopt;
    const double s = static_cast<double>(q.y() - p.y()) / (q.x() - p.x());
    const double c = p.y() - p.x() * s;
    // The ray is extended toward the top row when q is above p, and toward the bottom row
    // otherwise.
    return edgePoint(s, c, q.y() < p.y() ? f.top : f.bottom, f);
}

const std::vector<float>& LevelFactors(int kind)
{
    static const std::vector<float> golden = {0.236f, 0.382f, 0.5f, 0.618f, 0.809f,
                                              1.382f, 1.618f, 2.0f, 2.382f, 2.618f};
    static const std::vector<float> percentage = {0.25f, 0.333f, 0.5f};
    // Other kinds get a static empty list, so the returned reference stays valid.
    static const std::vector<float> none;
    if (kind == tkGoldenSection)
        return golden;
    if (kind == tkPercentage)
        return percentage;
    return none;
}

TLineShapes ToolShapes(int kind, QPoint p1, QPoint p2, const TPlotFrame& f, const QString& text, int pointSize)
{
    TLineShapes out;
    switch (kind) {
    case tkTrendLine: trendLine(out, p1, p2, f); break;
    case tkArc: arc(out, p1, p2); break;
    case tkGoldenSection:
    case tkPercentage: levels(out, kind, p1, p2, f); break;
    case tkSpeedResistance: speedResistance(out, p1, p2, f); break;
    case tkGannAngles: gannAngles(out, p1, p2, f); break;
    case tkText:
        // A text tool with empty text gives no shape; otherwise the text sits at p1 in its own
        // point size. Unknown kinds give empty shapes.
        if (!text.isEmpty())
            out.texts.push_back({p1, text, Qt::AlignLeft | Qt::AlignTop, pointSize});
        break;
    default: break;
    }
    return out;
}

QRect TextBox(const TLineText& t, const QFont& base)
{
    QFont font = base;
    if (t.pointSize > 0)
        font.setPointSize(t.pointSize);
    // Measures in a very large rectangle with the same flags used for drawing, so the box fits the
    // painted text. Right or bottom alignment makes the box end at the anchor.
    const QSize size = QFontMetrics(font).boundingRect(QRect(0, 0, 100000, 100000),
                                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, t.text).size();
    const int x = (t.align & Qt::AlignRight) ? t.at.x() - size.width() : t.at.x();
    const int y = (t.align & Qt::AlignBottom) ? t.at.y() - size.height() : t.at.y();
    return QRect(QPoint(x, y), size);
}

void DrawShapes(QPainter& p, const TLineShapes& shapes, const QPen& pen)
{
    // save and restore leave the caller's pen, brush and font as they were.
    p.save();
    p.setBrush(Qt::NoBrush);
    QPen dotted = pen;
    dotted.setStyle(Qt::DotLine);
    for (const TLineSegment& s : shapes.segments) {
        p.setPen(hairline(s.dotted ? dotted : pen));
        p.drawLine(s.a, s.b);
    }
    p.setPen(hairline(pen));
    for (const TLineArc& a : shapes.arcs)
        p.drawArc(a.box, a.startDeg * 16, a.spanDeg * 16);
    // Text uses only the pen's colour.
    p.setPen(hairline(QPen(pen.color())));
    const QFont base = p.font();
    for (const TLineText& t : shapes.texts) {
        QFont font = base;
        if (t.pointSize > 0)
            font.setPointSize(t.pointSize);
        p.setFont(font);
        // The text is drawn into the box TextBox computes from the unchanged base font, the same
        // box ShapesNear tests.
        p.drawText(TextBox(t, base), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, t.text);
    }
    p.restore();
}

bool ShapesNear(const TLineShapes& shapes, QPoint at, int tolerance, const QFont& base)
{
    // Segments, arcs and text boxes are tested in that order. Text boxes are widened by the
    // tolerance on every side, and the first hit answers true.
    for (const TLineSegment& s : shapes.segments)
        if (distanceToSegment(at, s.a, s.b) <= tolerance)
            return true;
    for (const TLineArc& a : shapes.arcs)
        if (nearArc(a, at, tolerance))
            return true;
    for (const TLineText& t : shapes.texts)
        if (TextBox(t, base).adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(at))
            return true;
    return false;
}

} // namespace zepora::formula::paint
