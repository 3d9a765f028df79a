// The chart area's arrangements against a real zepora-dealer: a chart in a window of its own (the same
// chart object, ticks still reaching it, back as a tab when the window closes) and four charts tiled.
#include "chart/control/TGP.h"
#include "chart/tabs/ChartWindow.h"
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "formula/runtime/TGS.h"
#include "gui/support/GuiHarness.h"
#include "model/TProducts.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

using namespace zepora;

namespace {

using test::SignedIn;

// Shows an explorer at 900×640 and runs its idle handler once. mng refers into w, so w has to stay
// declared before mng, because members are initialized in declaration order.
struct ChartArea {
    explicit ChartArea(SignedIn& s) : w(*s.dm), mng(*w.ChartMng)
    {
        w.resize(900, 640);
        w.show();
        w.IdleTimerTimer(); // the first product's chart
    }
    // Waits up to 15 s until every sheet has a frame and every sheet with a symbol has its frame
    // loaded. Sheets with an empty symbol count as done.
    bool loaded()
    {
        return test::waitFor(
            [&] {
                for (int i = 0; i < mng.count(); ++i)
                    if (auto* f = mng.Sheet(i)->Frame(); !f || (!mng.Sheet(i)->ChartSymbol.empty() && !f->Loaded))
                        return false;
                return true;
            },
            15000);
    }
    // True only when OpenChart accepts the chart and every chart then loads.
    bool open(const model::TProductItem& p, int period)
    {
        return mng.OpenChart(p.sName, p.Symbol, period, p.Digit, p.DSymbol) && loaded();
    }
    ui::TfrmExplorer w;
    chart::TLumChartXMng& mng;
};

// The widget's rectangle, in the area's coordinates.
QRect placeIn(const QWidget& area, const QWidget& widget)
{
    return QRect(widget.mapTo(&area, QPoint(0, 0)), widget.size());
}

} // namespace

TEST(ChartArrangement, aDetachedChartKeepsItsTicksAndComesBackAsATab)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    ChartArea c(s);
    ASSERT_TRUE(c.loaded());
    const model::TProductItem& gold = *s.dm->Products->Items(0);
    ASSERT_TRUE(c.open(gold, 60));
    chart::TfrmStockChart* frame = c.mng.Sheet(0)->Frame();
    // Waits for a real tick first, so the hand-made tick below builds on a loaded series.
    ASSERT_TRUE(test::waitFor([&] { return frame->Chart->LastTick().Bid != 0; }, 10000));

    QAction* detach = c.mng.TabMenu(0)->findChild<QAction*>(QStringLiteral("miDetachChart"));
    ASSERT_TRUE(detach);
    EXPECT_EQ(detach->text(), QString::fromUtf8("在新窗口中显示"));
    detach->trigger();
    QPointer<chart::ChartWindow> window = c.mng.DetachedWindow(0);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isAncestorOf(frame));
    EXPECT_EQ(c.mng.Sheet(0)->Frame(), frame);
    EXPECT_FALSE(c.mng.isTabVisible(0));
    // With tab 0 hidden, the second tab becomes current.
    EXPECT_EQ(c.mng.currentIndex(), 1);
    EXPECT_FALSE(c.mng.TabMenu(0)->actions().front()->isEnabled());

    // Ticks keep reaching the same chart object: the next bar's tick appends a bar to it.
    const int bars = frame->Chart->BarCount();
    model::TTickRec next = frame->Chart->LastTick();
    // Placed 30×60 after the last bar's time, which the test expects to open one new bar; the bid
    // becomes that bar's close.
    next.Time = frame->Series().LastBar()->Time + 30 * 60;
    next.Bid = 4321.5;
    c.w.TickHandler(next);
    EXPECT_EQ(frame->Chart->BarCount(), bars + 1);
    const formula::Tbian* close = frame->Chart->Engine(0).FindSeries("close");
    ASSERT_TRUE(close && close->count() > 0);
    EXPECT_EQ((*close)[close->count() - 1], 4321.5);
    // Asking for that chart again brings its window forward instead of opening a tab.
    EXPECT_TRUE(c.mng.OpenChart(gold.sName, gold.Symbol, 30, gold.Digit, gold.DSymbol));
    // No tab is added for the detached chart.
    EXPECT_EQ(c.mng.count(), 2);

    window->close();
    EXPECT_FALSE(c.mng.DetachedWindow(0));
    EXPECT_TRUE(c.mng.isTabVisible(0));
    EXPECT_EQ(c.mng.currentIndex(), 0);
    EXPECT_EQ(c.mng.Sheet(0)->Frame(), frame);
    EXPECT_EQ(frame->parentWidget(), c.mng.Sheet(0));
    EXPECT_TRUE(frame->isVisible());
    // The window is deleted later; flushing deferred deletes is what makes the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(ChartArrangement, theOnlyChartDetachedLeavesAnEmptyTabUntilItComesBack)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    ChartArea c(s);
    ASSERT_TRUE(c.loaded());
    chart::TfrmStockChart* frame = c.mng.Sheet(0)->Frame();
    // Detaching the only chart adds an empty sheet so the area keeps a tab, and the sheet goes
    // away again when the chart comes back. A second Detach of the same tab returns false.
    ASSERT_TRUE(c.mng.Detach(0, QRect(60, 50, 640, 420)));
    EXPECT_FALSE(c.mng.Detach(0)); // once
    ASSERT_EQ(c.mng.count(), 2);
    EXPECT_TRUE(c.mng.Sheet(1)->ChartSymbol.empty());
    EXPECT_EQ(c.mng.currentIndex(), 1);
    EXPECT_EQ(c.mng.DetachedWindow(0)->geometry(), QRect(60, 50, 640, 420));
    c.mng.DetachedWindow(0)->close();
    ASSERT_EQ(c.mng.count(), 1);
    EXPECT_EQ(c.mng.Sheet(0)->Frame(), frame);
    // A detached chart's tab closed (a workspace replaced) takes its window along.
    ASSERT_TRUE(c.mng.Detach(0));
    QPointer<chart::ChartWindow> window = c.mng.DetachedWindow(0);
    // Closing the tab schedules its window for deferred deletion.
    c.mng.CloseTab(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(c.mng.count(), 1);
}

TEST(ChartArrangement, tiledTheChartAreaShowsFourChartsInAGridAndTabsComeBack)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    ChartArea c(s);
    ASSERT_TRUE(c.loaded());
    const model::TProductItem& gold = *s.dm->Products->Items(0);
    const model::TProductItem& other = *s.dm->Products->Items(1);
    ASSERT_TRUE(c.open(gold, 60));
    ASSERT_TRUE(c.open(other, 30));
    ASSERT_TRUE(c.open(other, 1440));
    // Together with the chart opened at start, this makes five.
    ASSERT_TRUE(c.open(gold, 1440)); // a fifth: not tiled
    ASSERT_EQ(c.mng.count(), 5);

    c.w.actChartsTiled->trigger();
    ASSERT_TRUE(c.mng.Tiled());
    // Lets the layout apply its geometry before anything is measured.
    QApplication::processEvents();
    const QWidget& tiles = *c.mng.Tiles();
    EXPECT_FALSE(c.mng.tabBar()->isVisible());
    EXPECT_EQ(tiles.geometry(), c.mng.rect());
    std::vector<QRect> shown;
    for (int i = 0; i < 4; ++i) {
        const chart::TfrmStockChart& f = *c.mng.Sheet(i)->Frame();
        EXPECT_TRUE(f.isVisible()) << i;
        shown.push_back(placeIn(tiles, f));
        EXPECT_TRUE(tiles.rect().contains(shown.back())) << i;
        // Over 2/5 in each direction rules out four tiles in one row or one column. For example,
        // an area 800 wide needs tiles wider than 320.
        EXPECT_GT(shown.back().width(), tiles.width() * 2 / 5) << i;
        EXPECT_GT(shown.back().height(), tiles.height() * 2 / 5) << i;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE(shown[i].intersects(shown[j])) << i << "," << j;
    // Reading order: two in the top row, two below.
    EXPECT_LT(shown[0].x(), shown[1].x());
    EXPECT_LT(shown[1].y(), shown[2].y());
    EXPECT_EQ(c.mng.currentIndex(), 0); // the fifth, active before, is not shown
    EXPECT_FALSE(c.mng.Sheet(4)->Frame()->isVisible());
    // Focus in a tile makes its chart the active one.
    c.w.activateWindow();
    QApplication::setActiveWindow(&c.w);
    c.mng.Sheet(2)->Frame()->Chart->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(c.mng.currentIndex(), 2);

    c.w.actChartsTabbed->trigger();
    EXPECT_FALSE(c.mng.Tiled());
    EXPECT_FALSE(c.mng.Tiles());
    EXPECT_TRUE(c.mng.tabBar()->isVisible());
    for (int i = 0; i < c.mng.count(); ++i)
        EXPECT_EQ(c.mng.Sheet(i)->Frame()->parentWidget(), c.mng.Sheet(i)) << i;
    // After going back to tabs, the chart chosen through focus stays current.
    EXPECT_EQ(c.mng.currentIndex(), 2);
    EXPECT_TRUE(c.mng.Sheet(2)->Frame()->isVisible());
}
