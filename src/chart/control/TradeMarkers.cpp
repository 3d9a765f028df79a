/*
 * Draws closed trades over the chart's price pane as arrow pairs joined by a dotted line, and
 * answers tooltips for those arrows. PlaceMarkers turns each trade's times into bars through
 * BarOfTime and its prices into rows through the pane plot. Placed calls it afresh from pane 0's
 * current layout, so Paint and TipAt see the same positions as long as the layout has not moved.
 * An event filter on the chart catches ToolTip events. checkReach raises OnReachedBack once per
 * covered-from time when the view reaches a bar before that time.
 */
#include "chart/control/TradeMarkers.h"

#include "chart/control/TGP.h"
#include "formula/paint/LineGeometry.h"
#include "formula/paint/TGSPainter.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimer>
#include <QToolTip>

namespace zepora::chart {

namespace {

constexpr int kArrowHalf = 5;   // half the head's width
constexpr int kArrowHead = 7;   // the head's length
// Head and stem together are 13 pixels, which leaves a 6-pixel stem past the 7-pixel head.
constexpr int kArrowLength = 13; // head and stem
constexpr int kTipSlack = 2;    // the mouse may rest this far beside an arrow

} // namespace

std::vector<PlacedMarker> PlaceMarkers(const std::vector<TradeMarker>& markers,
                                       const std::function<int(std::int64_t)>& barOf,
                                       const formula::paint::TPaneLayout& layout, const OverlayPlot& plot)
{
    std::vector<PlacedMarker> placed;
    // The result is empty with no bar mapping, no valid plot, or no visible bars.
    if (!barOf || !plot.valid() || layout.last < layout.first) return placed;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const TradeMarker& m = markers[i];
        PlacedMarker p;
        // The index lets Paint and TipAt find the marker's colour side and tip.
        p.marker = i;
        p.openBar = barOf(m.openTime);
        p.closeBar = barOf(m.closeTime);
        // Closed before the loaded bars, or wholly left or right of the view: nothing of it shows.
        if (p.closeBar < 0 || p.closeBar < layout.first || std::max(p.openBar, 0) > layout.last) continue;
        p.open = QPoint(formula::paint::ColumnOfBar(layout, p.openBar), RowOfLevel(plot, m.openPrice));
        p.close = QPoint(formula::paint::ColumnOfBar(layout, p.closeBar), RowOfLevel(plot, m.closePrice));
        placed.push_back(p);
    }
    return placed;
}

QRect MarkerArrowBox(QPoint at, bool up)
{
    // An up arrow hangs below its tip and a down arrow stands above it. For example, a tip at
    // (100,50) pointing up gives QRect(95,50,11,14).
    const int top = up ? at.y() : at.y() - kArrowLength;
    return QRect(at.x() - kArrowHalf, top, 2 * kArrowHalf + 1, kArrowLength + 1);
}

namespace {

void paintArrow(QPainter& p, QPoint tip, bool up, const QColor& colour)
{
    const int dir = up ? 1 : -1;
    // Screen y grows downward, so an up arrow's head widens below the tip. For a tip at y 50 the
    // base is at 57 and the stem reaches 63.
    const int base = tip.y() + dir * kArrowHead;
    QPolygon head;
    head << tip << QPoint(tip.x() - kArrowHalf, base) << QPoint(tip.x() + kArrowHalf, base);
    // The outline uses a darker shade of the fill so the head keeps an edge against the
    // background.
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawPolygon(head);
    // The stem, so that an arrow reads as one over a candle of the same colour.
    p.fillRect(QRect(QPoint(tip.x() - 1, std::min(base, tip.y() + dir * kArrowLength)),
                     QPoint(tip.x() + 1, std::max(base, tip.y() + dir * kArrowLength))),
               colour);
}

} // namespace

// Parenting to the chart ties the object's lifetime to it. The filter routes the chart's tooltip
// events through eventFilter.
TradeMarkers::TradeMarkers(TGP& chart) : QObject(&chart), m_chart(chart)
{
    chart.installEventFilter(this);
}

void TradeMarkers::SetMarkers(std::vector<TradeMarker> markers)
{
    m_markers = std::move(markers);
    // A hidden layer does not trigger a repaint.
    if (m_visible) m_chart.RepaintPricePane();
}

void TradeMarkers::SetVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    // With no markers a visibility change shows nothing new, so no repaint is needed.
    if (!m_markers.empty()) m_chart.RepaintPricePane();
}

void TradeMarkers::SetCoveredFrom(std::int64_t time)
{
    if (time == m_coveredFrom) return;
    m_coveredFrom = time;
    // Clearing the flag lets the new time raise OnReachedBack once again.
    m_reachRaised = false;
    m_chart.RepaintPricePane(); // the next paint looks again whether the view reaches back past it
}

bool TradeMarkers::shown() const
{
    // Markers show only when visible, with ShowFs off, at least one technical window, and a bar
    // mapping set.
    return m_visible && !m_chart.Props().ShowFs && m_chart.TechWindows() > 0 && BarOfTime;
}

std::vector<PlacedMarker> TradeMarkers::Placed() const
{
    if (!shown() || m_markers.empty()) return {};
    return PlaceMarkers(m_markers, BarOfTime, m_chart.Painter(0).Layout(), m_chart.PricePlot());
}

void TradeMarkers::checkReach(int firstBar)
{
    // Take a covered-from time T. Its last uncovered bar is the bar holding T-1. The owner is told
    // only when the first visible bar is at or before that bar. A result of -1 means nothing older
    // than T is loaded, so there is nothing to raise.
    if (m_reachRaised || !OnReachedBack || m_coveredFrom <= 0) return;
    const int lastUncovered = BarOfTime(m_coveredFrom - 1);
    if (lastUncovered < 0 || firstBar > lastUncovered) return;
    m_reachRaised = true;
    // Not from inside the paint: the owner may wait for an answer.
    QTimer::singleShot(0, this, [this] {
        if (OnReachedBack) OnReachedBack();
    });
}

void TradeMarkers::Paint(QPainter& p)
{
    if (!shown()) return;
    const formula::paint::TPaneLayout& layout = m_chart.Painter(0).Layout();
    // The reach check runs only when the view has bars.
    if (layout.last >= layout.first) checkReach(layout.first);
    const std::vector<PlacedMarker> placed = Placed();
    if (placed.empty()) return;
    const OverlayPlot plot = m_chart.PricePlot();
    p.save();
    // The plot bounds are inclusive, hence the +1. The clip is intersected with the caller's clip,
    // not put in its place.
    p.setClipRect(QRect(plot.left, plot.top, plot.right - plot.left + 1, plot.bottom - plot.top + 1), Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const PlacedMarker& m : placed) {
        const TradeMarker& t = m_markers[m.marker];
        const QColor& side = t.buy ? BuyColour : SellColour;
        // An opening before the loaded bars draws neither its arrow nor the line, only the closing
        // arrow.
        if (m.openBar >= 0) {
            p.setPen(QPen(side, 1, Qt::DotLine));
            p.drawLine(m.open, m.close);
            paintArrow(p, m.open, t.buy, side);
        }
        // The closing deal goes the other way.
        paintArrow(p, m.close, !t.buy, t.buy ? SellColour : BuyColour);
    }
    p.restore();
}

QString TradeMarkers::TipAt(QPoint at) const
{
    const std::vector<PlacedMarker> placed = Placed();
    // The arrow painted last lies on top.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const TradeMarker& t = m_markers[it->marker];
        const auto near = [&](QPoint tip, bool up) {
            return MarkerArrowBox(tip, up).adjusted(-kTipSlack, -kTipSlack, kTipSlack, kTipSlack).contains(at);
        };
        // The closing arrow is tested first, and the first hit from the top returns that trade's
        // tip.
        if (near(it->close, !t.buy) || (it->openBar >= 0 && near(it->open, t.buy))) return t.tip;
    }
    return {};
}

bool TradeMarkers::eventFilter(QObject* watched, QEvent* event)
{
    // Other objects and event types pass through untouched, because returning false lets the chart
    // handle them.
    if (watched != &m_chart || event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TipAt(help->pos());
    // Away from any arrow, an open tip is hidden and the chart still gets the event.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(help->globalPos(), tip, &m_chart);
    // Returning true consumes the event, so the chart shows no tooltip of its own.
    return true;
}

} // namespace zepora::chart
