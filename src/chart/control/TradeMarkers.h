#pragma once

#include "chart/control/OverlayGeometry.h"

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace zepora::formula::paint {
struct TPaneLayout;
}

namespace zepora::chart {

class TGP;

// A closed trade an owner hands to the chart: where it was opened and closed, by time and price.
struct TradeMarker {
    std::int64_t openTime = 0; // seconds since 1970 on the bars' clock
    std::int64_t closeTime = 0;
    double openPrice = 0;
    double closePrice = 0;
    bool buy = true;
    QString tip; // shown while the mouse rests on one of its arrows
};

// Where a marker's arrows stand, in pixels of the control. A bar of -1 lies before the loaded bars: that
// arrow is not drawn, nor the line to it.
struct PlacedMarker {
    std::size_t marker = 0;
    int openBar = -1;
    int closeBar = -1;
    QPoint open, close;
};

// The markers that show in the visible bars (an arrow among them, or the line across them). `barOf`
// gives the bar a time falls in, -1 before the first bar.
std::vector<PlacedMarker> PlaceMarkers(const std::vector<TradeMarker>& markers,
                                       const std::function<int(std::int64_t)>& barOf,
                                       const formula::paint::TPaneLayout& layout, const OverlayPlot& plot);

// The deal an arrow shows points its way: a buy (a buy's opening, a sell's closing) up from below its
// price, a sell down from above. The arrow's box, its tip at `at`.
QRect MarkerArrowBox(QPoint at, bool up);

// Closed trades drawn over the price pane as arrows at their opening and closing bars and prices, joined
// by a dotted line, with a tooltip each. Like the price lines they are painted over the chart's finished
// picture, so a tick or a change of the markers repaints no pane.
class TradeMarkers : public QObject {
    Q_OBJECT
public:
    explicit TradeMarkers(TGP& chart);

    void SetMarkers(std::vector<TradeMarker> markers);
    const std::vector<TradeMarker>& Markers() const { return m_markers; }
    void SetVisible(bool visible);
    bool Visible() const { return m_visible; }
    QColor BuyColour = QColor(30, 144, 255);
    QColor SellColour = QColor(235, 70, 70);

    // The bar a time falls in, -1 before the first loaded bar; set by whoever feeds the bars.
    std::function<int(std::int64_t time)> BarOfTime;
    // The owner holds the trades closed from this time on. A view that reaches back to a bar before it
    // raises OnReachedBack once (after the paint that showed it) until the time is moved.
    void SetCoveredFrom(std::int64_t time);
    std::int64_t CoveredFrom() const { return m_coveredFrom; }
    std::function<void()> OnReachedBack;

    // The markers as the last paint placed them.
    std::vector<PlacedMarker> Placed() const;
    // The tip of the arrow under a point, empty for none.
    QString TipAt(QPoint at) const;
    void Paint(QPainter& painter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shown() const;
    void checkReach(int firstBar);

    TGP& m_chart;
    std::vector<TradeMarker> m_markers;
    bool m_visible = true;
    std::int64_t m_coveredFrom = 0;
    bool m_reachRaised = false;
};

} // namespace zepora::chart
