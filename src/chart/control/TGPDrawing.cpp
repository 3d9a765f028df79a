// Drawing tools: arming, the gesture on the price pane with its preview, the line object it leaves,
// and selecting and deleting line objects. The preview snaps its points to bars and price rows the way
// the finished object is anchored, and both are drawn from the same shapes (LineGeometry).
#include "chart/control/TGPPane.h"
#include "formula/paint/PaintSupport.h"

#include "chart/dialogs/TAddStr.h"
#include "formula/paint/LineGeometry.h"

#include <QPainter>

#include <algorithm>

namespace zepora::chart {

namespace {

using formula::paint::XXLine;
namespace paint = formula::paint;

constexpr int kDrawingPane = 0;

} // namespace

void TGP::StartDrawing(int kind, const QColor& colour)
{
    if (m_tool.PointCount > 0)
        releaseMouse();
    // The text tool offers its last text and size again.
    TDrawingTool tool;
    tool.ToolText = m_tool.ToolText;
    tool.ToolFontSize = m_tool.ToolFontSize;
    m_tool = tool;
    m_tool.Drawing = true;
    m_tool.ToolKind = kind;
    m_tool.ToolColor = colour.isValid() && colour != QColor(0, 0, 0) ? colour : m_props.LineColor;
    m_tool.ToolWidth = 1;
    setCursor(Qt::CrossCursor);
}

void TGP::CancelDrawing()
{
    if (m_tool.PointCount > 0)
        releaseMouse();
    m_tool.Drawing = false;
    m_tool.PointCount = 0;
    unsetCursor();
    Redraw();
}

// The price pane's plot in pixels of the control, as last painted.
QRect TGP::drawingPlot() const
{
    return m_panes[kDrawingPane]->painter.PlotRect().translated(0, PaneTop(kDrawingPane));
}

void TGP::beginDrawing(const QPoint& at)
{
    const QRect plot = drawingPlot();
    if (plot.isEmpty() || m_panes[kDrawingPane]->painter.Range().E == 0)
        return;
    // The pointer stays inside the plot until the object is finished.
    const QPoint p(std::clamp(at.x(), plot.left(), plot.right()), std::clamp(at.y(), plot.top(), plot.bottom()));
    m_tool.Points[0] = p;
    m_tool.Points[1] = p;
    m_tool.PointCount = 1;
    grabMouse(Qt::CrossCursor);
    Redraw();
}

void TGP::moveDrawing(const QPoint& at)
{
    const QRect plot = drawingPlot();
    const QPoint p(std::clamp(at.x(), plot.left(), plot.right()), std::clamp(at.y(), plot.top(), plot.bottom()));
    CursorX = p.x();
    CursorY = p.y();
    m_tool.Points[std::min(m_tool.PointCount, 2)] = p;
    Redraw();
}

void TGP::finishDrawing(const QPoint& at)
{
    moveDrawing(at);
    m_tool.PointCount = std::min(m_tool.PointCount + 1, 3);
    releaseMouse();
    m_tool.Drawing = false;
    unsetCursor();
    if (m_tool.ToolKind == paint::tkText && !askText()) {
        m_tool.PointCount = 0;
        return Redraw();
    }
    const paint::TGSPainter& painter = m_panes[kDrawingPane]->painter;
    const paint::TPlotFrame frame = painter.Frame();
    const int top = PaneTop(kDrawingPane);
    XXLine line;
    line.kind = m_tool.ToolKind;
    line.colour = toBgr(m_tool.ToolColor);
    line.penWidth = m_tool.ToolWidth;
    line.fontSize = m_tool.ToolFontSize;
    line.text = m_tool.ToolText;
    line.bar1 = paint::BarOfColumn(painter.Layout(), m_tool.Points[0].x());
    line.value1 = paint::PriceOfRow(frame, m_tool.Points[0].y() - top);
    line.bar2 = paint::BarOfColumn(painter.Layout(), m_tool.Points[1].x());
    line.value2 = paint::PriceOfRow(frame, m_tool.Points[1].y() - top);
    // The gesture sets two points; the third stays unused (XXLine's default).
    m_tool.PointCount = 0;
    // A click without a drag leaves nothing to see or to select.
    if (!painter.ShapesOf(line).empty())
        m_panes[kDrawingPane]->painter.Lines.push_back(line);
    Redraw();
}

bool TGP::askText()
{
    TToolText text;
    text.Text = m_tool.ToolText;
    text.Colour = m_tool.ToolColor;
    text.FontSize = m_tool.ToolFontSize;
    const bool ok = OnAskText ? OnAskText(text) : TAddStr::Ask(this, Resources, text);
    // Cancel, or nothing but blanks, places nothing.
    if (!ok || text.Text.find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    m_tool.ToolText = text.Text;
    m_tool.ToolColor = text.Colour;
    m_tool.ToolFontSize = text.FontSize;
    return true;
}

paint::TLineShapes TGP::PreviewShapes()
{
    if (!m_tool.Drawing || m_tool.PointCount == 0 || m_tool.ToolKind == paint::tkText)
        return {};
    const paint::TGSPainter& painter = m_panes[kDrawingPane]->painter;
    const paint::TPlotFrame frame = painter.Frame();
    const int top = PaneTop(kDrawingPane);
    // Each point where the object will anchor it: its bar's column and its price's row.
    auto snap = [&](const QPoint& p) {
        const QPoint a = painter.AnchorPixel(paint::BarOfColumn(painter.Layout(), p.x()),
                                             paint::PriceOfRow(frame, p.y() - top));
        return a;
    };
    paint::TLineShapes shapes = paint::ToolShapes(m_tool.ToolKind, snap(m_tool.Points[0]), snap(m_tool.Points[1]), frame);
    if (top == 0)
        return shapes;
    for (auto& s : shapes.segments) {
        s.a.ry() += top;
        s.b.ry() += top;
    }
    for (auto& a : shapes.arcs)
        a.box.translate(0, top);
    for (auto& t : shapes.texts)
        t.at.ry() += top;
    return shapes;
}

void TGP::paintDrawing(QPainter& p)
{
    p.save();
    p.setFont(paint::TGSPainter::PaneFont());
    if (m_tool.Drawing && m_tool.PointCount > 0) {
        p.setClipRect(drawingPlot());
        paint::DrawShapes(p, PreviewShapes(), QPen(m_tool.ToolColor, m_tool.ToolWidth));
    }
    // The selected object shows its two anchors.
    const bool selected = m_selectedPane >= 0 && m_selectedPane < m_props.TechWindows &&
                          m_selectedLine < static_cast<int>(m_panes[static_cast<size_t>(m_selectedPane)]->painter.Lines.size());
    if (selected) {
        const paint::TGSPainter& painter = m_panes[static_cast<size_t>(m_selectedPane)]->painter;
        const QPoint offset(0, PaneTop(m_selectedPane));
        p.setClipRect(painter.PlotRect().translated(offset));
        const XXLine& line = painter.Lines[static_cast<size_t>(m_selectedLine)];
        p.setPen(formula::paint::hairline(Qt::black));
        p.setBrush(Qt::white);
        for (const QPoint& a : {painter.AnchorPixel(line.bar1, line.value1), painter.AnchorPixel(line.bar2, line.value2)})
            p.drawRect(QRect(a + offset - QPoint(3, 3), QSize(6, 6)));
    }
    p.restore();
}

int TGP::lineUnder(const QPoint& at) const
{
    if (m_hitPane < 0 || m_hitPane >= m_props.TechWindows)
        return -1;
    return m_panes[static_cast<size_t>(m_hitPane)]->painter.LineAt(at - QPoint(0, PaneTop(m_hitPane)));
}

void TGP::selectLineAt(const QPoint& at)
{
    const int line = lineUnder(at);
    if (line < 0 && m_selectedPane < 0)
        return;
    m_selectedPane = line >= 0 ? m_hitPane : -1;
    m_selectedLine = line;
    Redraw();
}

bool TGP::SelectLine(int pane, int index)
{
    if (pane < 0 || pane >= kPanes || index < 0 ||
        index >= static_cast<int>(m_panes[static_cast<size_t>(pane)]->painter.Lines.size())) {
        m_selectedPane = m_selectedLine = -1;
        return false;
    }
    m_selectedPane = pane;
    m_selectedLine = index;
    Redraw();
    return true;
}

bool TGP::DeleteSelectedLine()
{
    if (m_selectedPane < 0)
        return false;
    auto& lines = m_panes[static_cast<size_t>(m_selectedPane)]->painter.Lines;
    const bool there = m_selectedLine >= 0 && m_selectedLine < static_cast<int>(lines.size()) &&
                       !lines[static_cast<size_t>(m_selectedLine)].locked;
    if (there)
        lines.erase(lines.begin() + m_selectedLine);
    m_selectedPane = m_selectedLine = -1;
    Redraw();
    return there;
}

} // namespace zepora::chart
