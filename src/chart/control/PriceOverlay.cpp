/*
 * Handles the gestures on the price lines laid over the price pane and lays out their labels for
 * both hit testing and painting. Press hit-tests the current layout: a click on a × fires
 * OnCloseClicked, and a press on a line records a drag (its index, the press row and the starting
 * price). Move turns vertical motion into a rounded price once it passes kDragStart, and Release
 * fires OnDragFinished at most once. SetLines, SetVisible, SetInteractive and Cancel re-point or
 * end a drag so that m_drag always indexes m_lines. Geometry is read from the chart's price pane
 * on each call, and changes repaint only that pane.
 */
#include "chart/control/PriceOverlay.h"

#include "chart/control/TGPPane.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace zepora::chart {

namespace {

// A press becomes a drag once the mouse has moved this far; less is a click.
constexpr int kDragStart = 3;

QString priceText(double value, int digits)
{
    // Out-of-range digit counts are clamped, so 12 gives 8 decimals and -1 gives none.
    return QString::number(value, 'f', std::clamp(digits, 0, 8));
}

} // namespace

OverlayPlot TGP::PricePlot() const
{
    // Pane 0's painter holds the frame and the value range from the last paint; OverlayPlot takes
    // max before min.
    const formula::paint::TGSPainter& painter = m_panes[0]->painter;
    const formula::paint::TPlotFrame f = painter.Frame();
    return {f.left, f.top, f.right, f.bottom, painter.MaxValue(), painter.MinValue()};
}

void TGP::RepaintPricePane()
{
    // Nothing is repainted when painting isn't possible or no pane is shown; the rectangle spans
    // only pane 0, not the board.
    if (canPaint() && m_props.TechWindows > 0)
        update(QRect(0, 0, PanesWidth(), m_panes[0]->height));
}

PriceOverlay::PriceOverlay(TGP& chart) : m_chart(chart) {}

void PriceOverlay::SetLines(std::vector<OverlayLine> lines)
{
    // The drag index belongs to the old list, so the line is found again by id in the new one;
    // with repeated ids the last match wins. When the line is gone, the drag ends without
    // OnDragFinished.
    if (m_drag >= 0) {
        const int id = m_lines[static_cast<std::size_t>(m_drag)].id;
        m_drag = -1;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].id == id) m_drag = static_cast<int>(i);
        if (m_drag < 0) endDrag();
    }
    m_lines = std::move(lines);
    Repaint();
}

void PriceOverlay::SetVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    // Hiding drops a drag under way without a signal.
    if (!visible) endDrag();
    Repaint();
}

void PriceOverlay::SetInteractive(bool on)
{
    m_interactive = on;
    if (!on) Cancel();
}

OverlayPlot PriceOverlay::Plot() const
{
    return m_chart.PricePlot();
}

bool PriceOverlay::Press(QPoint at)
{
    // False hands the event back to the chart's own handling.
    if (!m_visible || !m_interactive || m_lines.empty()) return false;
    const OverlayPlot plot = Plot();
    const QFontMetrics metrics(formula::paint::TGSPainter::PaneFont());
    // The hit test uses the layout as it is painted now, including a dragged label at its new row.
    const OverlayHit hit = HitOverlay(Layout(metrics), m_lines, plot, at);
    if (hit.what == OverlayHit::What::Close) {
        // A copy: the handler may replace the lines.
        const OverlayLine line = m_lines[hit.line];
        if (OnCloseClicked) OnCloseClicked(line);
        return true;
    }
    if (hit.what != OverlayHit::What::Line) return false;
    // m_moved stays false, so Dragging() is false and nothing is drawn differently until Move
    // passes the threshold.
    m_drag = static_cast<int>(hit.line);
    m_moved = false;
    m_pressY = at.y();
    m_dragPrice = m_lines[hit.line].price;
    return true;
}

bool PriceOverlay::Move(QPoint at)
{
    if (m_drag < 0) return false;
    // A move within kDragStart rows of the press is taken but changes nothing; once past it,
    // m_moved stays true even if the mouse returns.
    if (!m_moved && std::abs(at.y() - m_pressY) < kDragStart) return true;
    m_moved = true;
    const OverlayPlot plot = Plot();
    const int y = std::clamp(at.y(), plot.top, plot.bottom);
    const double scale = std::pow(10.0, std::clamp(Digits, 0, 8));
    // The row is clamped to the plot, so the level stays inside the shown range, then rounded to
    // Digits decimals: with Digits 2, 1.23456 × 100 = 123.456 rounds to 123, giving 1.23.
    m_dragPrice = std::round(LevelOfRow(plot, y) * scale) / scale;
    Repaint();
    return true;
}

bool PriceOverlay::Release(QPoint at)
{
    if (m_drag < 0) return false;
    // The release point counts as a last move; the line and price are copied because endDrag
    // clears the state and the handler may replace the lines.
    Move(at);
    const bool moved = m_moved;
    const OverlayLine line = m_lines[static_cast<std::size_t>(m_drag)];
    const double price = m_dragPrice;
    endDrag();
    // One request per drag at most, and none for a click or a drag back to where it started.
    if (moved && price != line.price && OnDragFinished) OnDragFinished(line, price);
    return true;
}

bool PriceOverlay::ContextClick(QPoint at, QPoint global)
{
    // No menu is offered while a press on a line is held.
    if (!m_visible || !m_interactive || m_lines.empty() || !OnContextMenu || m_drag >= 0) return false;
    const QFontMetrics metrics(formula::paint::TGSPainter::PaneFont());
    const OverlayHit hit = HitOverlay(Layout(metrics), m_lines, Plot(), at);
    if (hit.what != OverlayHit::What::Line) return false;
    const OverlayLine line = m_lines[hit.line];
    OnContextMenu(line, global);
    return true;
}

bool PriceOverlay::Cancel()
{
    if (m_drag < 0) return false;
    endDrag();
    return true;
}

void PriceOverlay::endDrag()
{
    const bool wasMoved = m_moved;
    m_drag = -1;
    m_moved = false;
    // Only a moved drag changed the picture (Layout and Paint test Dragging()), so a plain click
    // repaints nothing.
    if (wasMoved) Repaint();
}

bool PriceOverlay::Hover(QPoint at)
{
    if (!m_visible || !m_interactive || m_lines.empty()) return false;
    const QFontMetrics metrics(formula::paint::TGSPainter::PaneFont());
    const OverlayHit hit = HitOverlay(Layout(metrics), m_lines, Plot(), at);
    if (hit.what == OverlayHit::What::None) return false;
    // The cursor is set only on a hit; otherwise the chart picks its own cursor.
    m_chart.setCursor(hit.what == OverlayHit::What::Close ? Qt::PointingHandCursor : Qt::SizeVerCursor);
    return true;
}

QString PriceOverlay::dragLabel(const OverlayLine& line) const
{
    if (DragText) return DragText(line, m_dragPrice);
    // Example: with Point 0.00001 and Digits 5, dragging from 1.10000 to 1.10025 shows "1.10025
    // (+25)". A negative distance carries its own minus sign. When Point is 0 or less, the
    // distance shown is 0.
    const double points = Point > 0 ? std::round((m_dragPrice - line.price) / Point) : 0;
    return QStringLiteral("%1 (%2%3)")
        .arg(priceText(m_dragPrice, Digits), points > 0 ? QStringLiteral("+") : QString(), QString::number(points, 'f', 0));
}

std::vector<PlacedLabel> PriceOverlay::Layout(const QFontMetrics& metrics) const
{
    // The layout works on a copy so the dragged line is placed at its new price and measured with
    // its drag text, while m_lines keeps the old level.
    std::vector<OverlayLine> shown = m_lines;
    if (Dragging()) {
        OverlayLine& dragged = shown[static_cast<std::size_t>(m_drag)];
        dragged.label = dragLabel(dragged);
        dragged.price = m_dragPrice;
    }
    std::vector<int> widths;
    widths.reserve(shown.size());
    const int bell = BellWidth(metrics);
    // Each width is the text plus 8 pixels of padding plus the bell's room for alert lines.
    for (const OverlayLine& l : shown) widths.push_back(metrics.horizontalAdvance(l.label) + 8 + (l.bell ? bell : 0));
    const OverlayPlot plot = Plot();
    std::vector<PlacedLabel> placed = PlaceLabels(plot, shown, widths, metrics.height() + 2);
    if (LabelsAtLeft)
        for (PlacedLabel& l : placed) {
            // With LabelsAtLeft, each box's left edge moves to 2 pixels past plot.left, plus
            // kArrowSize + 4 for an off-range label. The × box moves with it so hits still match.
            // Example: plot.left 0 and an in-range box at 300 gives a shift of -298.
            const int shift = plot.left + 2 + (l.edge != 0 ? kArrowSize + 4 : 0) - l.box.left();
            l.box.translate(shift, 0);
            l.closeBox.translate(shift, 0);
        }
    return placed;
}

void PriceOverlay::Repaint() const
{
    m_chart.RepaintPricePane();
}

} // namespace zepora::chart
