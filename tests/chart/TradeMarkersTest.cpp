// Closed trades over the price pane: which show for the visible bars, arrows drawn at their bars and
// prices in a grabbed picture, hidden on request, a tip under the mouse, and the request for older
// history raised once when the view reaches back past what the owner holds.
#include "chart/ChartFixture.h"
#include "chart/control/TradeMarkers.h"
#include "formula/paint/PaneLayout.h"

#include <QHelpEvent>
#include <QToolTip>

using namespace zepora;
using chart::PlacedMarker;
using chart::TradeMarker;

namespace {

// Bar i holds the minute [60 i, 60 i + 60).
constexpr std::int64_t kBarSeconds = 60;

TradeMarker trade(int openBar, double openPrice, int closeBar, double closePrice, bool buy)
{
    TradeMarker m;
    m.openTime = openBar * kBarSeconds + 10;
    m.closeTime = closeBar * kBarSeconds + 50;
    m.openPrice = openPrice;
    m.closePrice = closePrice;
    m.buy = buy;
    m.tip = QStringLiteral("#%1").arg(openBar);
    return m;
}

struct Marked : test::Chart {
    explicit Marked(int bars = 200)
    {
        load(bars);
        markers().BarOfTime = [bars](std::int64_t t) {
            return t < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(t / kBarSeconds, bars - 1));
        };
        gp->Render();
    }
    chart::TradeMarkers& markers() { return gp->Markers(); }
    // The pixel of a bar and price as the chart's own drawing tools anchor them.
    QPoint anchor(int bar, double price) { return gp->Painter(0).AnchorPixel(bar, static_cast<float>(price)); }
    QImage shown() { return gp->grab().toImage(); }
};

// How many pixels of a colour lie in a strip of an arrow's stem below (up) or above its tip.
int stem(const QImage& image, QPoint tip, bool up, const QColor& colour)
{
    const QRect r = up ? QRect(tip.x() - 1, tip.y() + 8, 3, 5) : QRect(tip.x() - 1, tip.y() - 12, 3, 5);
    return test::countColour(image, r, colour);
}

} // namespace

TEST(TradeMarkers, onlyTradesReachingIntoTheVisibleBarsArePlaced)
{
    formula::paint::TPaneLayout layout;
    layout.width = 500;
    layout.left = 0;
    layout.t = 5;
    layout.first = 100;
    layout.last = 199;
    const chart::OverlayPlot plot{0, 0, 500, 300, 120, 80};
    const auto barOf = [](std::int64_t t) { return t < 0 ? -1 : static_cast<int>(t / kBarSeconds); };
    struct Case {
        const char* what;
        TradeMarker marker;
        bool placed;
        int openBar, closeBar;
    };
    const Case cases[] = {
        {"inside the view", trade(120, 100, 150, 110, true), true, 120, 150},
        {"wholly left of the view", trade(10, 100, 90, 110, true), false, 0, 0},
        {"wholly right of the view", trade(200, 100, 210, 110, false), false, 0, 0},
        {"across the whole view", trade(50, 100, 250, 110, false), true, 50, 250},
        {"opened before the loaded bars", trade(-5, 100, 130, 110, true), true, -1, 130},
        {"closed before the loaded bars", trade(-9, 100, -2, 110, true), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PlacedMarker> placed = chart::PlaceMarkers({c.marker}, barOf, layout, plot);
        ASSERT_EQ(placed.size(), c.placed ? 1u : 0u);
        if (!c.placed) continue;
        EXPECT_EQ(placed[0].openBar, c.openBar);
        EXPECT_EQ(placed[0].closeBar, c.closeBar);
        EXPECT_EQ(placed[0].close, QPoint(layout.centre(c.closeBar), chart::RowOfLevel(plot, 110)));
        EXPECT_EQ(placed[0].open.y(), chart::RowOfLevel(plot, 100));
    }
}

TEST(TradeMarkers, arrowsStandAtTheirBarsAndPricesAndHideOnRequest)
{
    Marked c;
    const int first = c.gp->Painter(0).FirstBar();
    ASSERT_GE(first, 0);
    const int a = first + 5, b = first + 25;
    // Prices inside the visible range, read off the bars there.
    const double low = test::Chart::closeOf(a), high = test::Chart::closeOf(b) + 2;
    const QColor buy(0, 200, 255), sell(255, 0, 200);
    c.markers().BuyColour = buy;
    c.markers().SellColour = sell;
    c.settle();
    const QImage before = c.gp->Image();
    c.markers().SetMarkers({trade(a, low, b, high, true)});
    c.settle();
    // The panes' picture stays the cached one: markers are laid over it.
    EXPECT_EQ(c.gp->Image().cacheKey(), before.cacheKey());
    QImage image = c.shown();
    const QPoint open = c.anchor(a, low), close = c.anchor(b, high);
    // The buy opened under its price pointing up, the closing sell above its price pointing down.
    EXPECT_GE(stem(image, open, true, buy), 10);
    EXPECT_GE(stem(image, close, false, sell), 10);
    EXPECT_EQ(stem(image, open, false, sell), 0);
    // The dotted line between them, in the buy's colour.
    const QPoint mid = (open + close) / 2;
    EXPECT_GT(test::countColour(image, QRect(mid - QPoint(6, 6), QSize(13, 13)), buy), 0);

    const std::vector<PlacedMarker> placed = c.markers().Placed();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(c.markers().TipAt(placed[0].close + QPoint(0, -4)), QStringLiteral("#%1").arg(a));
    EXPECT_EQ(c.markers().TipAt(placed[0].open + QPoint(0, 4)), QStringLiteral("#%1").arg(a));
    EXPECT_TRUE(c.markers().TipAt(mid + QPoint(0, 40)).isEmpty());
    QHelpEvent help(QEvent::ToolTip, placed[0].close + QPoint(0, -4), c.gp->mapToGlobal(placed[0].close));
    EXPECT_TRUE(QApplication::sendEvent(c.gp, &help));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("#%1").arg(a));

    c.markers().SetVisible(false);
    c.settle();
    image = c.shown();
    EXPECT_EQ(stem(image, open, true, buy), 0);
    EXPECT_EQ(stem(image, close, false, sell), 0);
    EXPECT_TRUE(c.markers().TipAt(placed[0].close + QPoint(0, -4)).isEmpty());
}

TEST(TradeMarkers, aViewReachingBackPastTheHeldHistoryAsksOnce)
{
    Marked c;
    int asked = 0;
    c.markers().OnReachedBack = [&] { ++asked; };
    const int first = c.gp->Painter(0).FirstBar();
    ASSERT_GT(first, 20);
    // Everything from the first visible bar on is held: nothing to ask.
    c.markers().SetCoveredFrom(first * kBarSeconds);
    c.gp->Render();
    c.shown();
    c.settle();
    EXPECT_EQ(asked, 0);
    // Scrolled back past it: one request, however often it is painted after.
    c.gp->SetLeftBar(first - 20);
    c.gp->Render();
    c.shown();
    c.shown();
    c.settle();
    EXPECT_EQ(asked, 1);
    c.shown();
    c.settle();
    EXPECT_EQ(asked, 1);
    // The owner fetched back to the oldest bar: no more asking.
    c.markers().SetCoveredFrom(1);
    c.shown();
    c.settle();
    EXPECT_EQ(asked, 1);
}
