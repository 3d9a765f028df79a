// The main window's chart area signed in to a real zepora-dealer: the first product's chart with its
// history, live ticks, a new bar, periods, the quote boxes, the tab limit, the chart actions and closing
// a tab while it loads.
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/Gbk.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"
#include "gui/support/GuiHarness.h"
#include "model/BarProtocol.h"
#include "model/TProducts.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/workspace/TfrmExplorer.h"
#include "ui/workspace/TLumRateGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

using namespace zepora;

namespace {

using test::SignedIn;

struct ChartWindow {
    explicit ChartWindow(SignedIn& s) : w(*s.dm)
    {
        w.resize(1366, 768);
        w.show();
        w.IdleTimerTimer();
    }
    chart::TfrmStockChart* active() { return w.ChartMng->ActiveChart(); }
    bool loaded(int period)
    {
        return test::waitFor([&] { return active() && active()->Loaded && active()->Period == period; }, 10000);
    }
    double lastClose()
    {
        const formula::Tbian* c = active()->Chart->Engine(0).FindSeries("close");
        return c && c->count() ? (*c)[c->count() - 1] : 0;
    }
    ui::TfrmExplorer w;
};

} // namespace

TEST(ChartWindow, signInOpensTheFirstProductWithHistoryAndTicksMoveIt)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ChartWindow c(s);
    ASSERT_TRUE(c.loaded(30));
    chart::TfrmStockChart& f = *c.active();
    const model::TProductItem& first = *s.dm->Products->Items(0);
    EXPECT_EQ(f.ChartSymbol, first.Symbol);
    EXPECT_EQ(c.w.ChartMng->count(), 1);
    EXPECT_GT(f.Chart->BarCount(), 100);
    EXPECT_EQ(model::BarRequestPeriod(f.Request()), 30);
    EXPECT_EQ(c.w.ChartMng->tabText(0), QString::fromStdString(core::GbkToUtf8(first.sName)) + ",M30");
    EXPECT_EQ(f.Chart->Template(), std::vector<std::string>{"MA"});

    // Live ticks reach the board and the last bar.
    ASSERT_TRUE(test::waitFor([&] { return f.Chart->LastTick().Bid != 0; }, 10000));
    ASSERT_TRUE(test::waitFor([&] { return c.lastClose() == f.Chart->LastTick().Bid; }, 5000));
    // A tick of the next bar appends it; the dealer's later ticks, older than that bar, leave it alone.
    const int bars = f.Chart->BarCount();
    model::TTickRec next = f.Chart->LastTick();
    next.Time = f.Series().LastBar()->Time + 30 * 60;
    next.Bid = 4321.5;
    c.w.TickHandler(next);
    EXPECT_EQ(f.Chart->BarCount(), bars + 1);
    EXPECT_EQ(c.lastClose(), 4321.5);
    QTest::qWait(300);
    EXPECT_EQ(f.Chart->BarCount(), bars + 1);
    EXPECT_EQ(c.lastClose(), 4321.5);
    const QImage& picture = f.Chart->Image();
    EXPECT_FALSE(picture.isNull());
}

TEST(ChartWindow, periodsBarStyleCrosshairAndDrawingTools)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    ChartWindow c(s);
    ASSERT_TRUE(c.loaded(30));
    c.w.actChart_period_H1->trigger();
    EXPECT_FALSE(c.active()->Loaded);
    ASSERT_TRUE(c.loaded(60));
    EXPECT_EQ(model::BarRequestPeriod(c.active()->Request()), 60);
    EXPECT_TRUE(c.w.ChartMng->tabText(0).endsWith(",H1"));
    EXPECT_TRUE(c.w.actChart_period_H1->isChecked());

    c.w.actChart_StockBar2->trigger();
    EXPECT_EQ(c.active()->Chart->Props().KStyle, chart::TKStyple::ksAmericia);
    c.w.actChart_CrossHairs->trigger();
    EXPECT_TRUE(c.active()->Chart->Props().ShowCursor);
    c.w.actChart_CrossHairs->trigger();
    EXPECT_FALSE(c.active()->Chart->Props().ShowCursor);
    const int scale = c.active()->Chart->Scale();
    c.w.actChart_Zoomin->trigger();
    EXPECT_EQ(c.active()->Chart->Scale(), scale * 2);

    // A second chart in another period; going back to the first checks its period and bar style.
    c.w.OpenChartFor(s.dm->Products->Items(1)->Symbol);
    ASSERT_TRUE(c.loaded(30));
    EXPECT_TRUE(c.w.actChart_period_M30->isChecked());
    EXPECT_TRUE(c.w.actChart_StockBar->isChecked());
    c.w.ChartMng->setCurrentIndex(0);
    EXPECT_TRUE(c.w.actChart_period_H1->isChecked());
    EXPECT_TRUE(c.w.actChart_StockBar2->isChecked());

    // The drawing actions arm the tool of their tag in silver; Delete removes the selected drawing.
    chart::TGP& gp = *c.active()->Chart;
    const std::size_t before = boxes.shown().size();
    for (QAction* a : {c.w.actChart_LineTrend, c.w.actChart_GannFan, c.w.actChart_FibonacciArcs,
                       c.w.actChart_FibonacciRetracements, c.w.actChart_AddText}) {
        a->trigger();
        EXPECT_TRUE(gp.Tool().Drawing);
        EXPECT_EQ(gp.Tool().ToolKind, a->data().toInt());
        EXPECT_EQ(gp.Tool().ToolColor, QColor(192, 192, 192));
    }
    EXPECT_EQ(boxes.shown().size(), before);
    gp.Painter(0).Lines.resize(2);
    c.w.actChart_Remove->trigger(); // nothing selected
    EXPECT_EQ(gp.Painter(0).Lines.size(), 2u);
    ASSERT_TRUE(gp.SelectLine(0, 1));
    c.w.actChart_Remove->trigger();
    EXPECT_EQ(gp.Painter(0).Lines.size(), 1u);
}

TEST(ChartWindow, arrowKeysZoomOnlyTheFocusedChart)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ChartWindow c(s);
    ASSERT_TRUE(c.loaded(30));
    chart::TGP& gp = *c.active()->Chart;
    const int scale = gp.Scale();
    c.w.RateGrid->setFocus();
    QTest::keyClick(c.w.RateGrid, Qt::Key_Up);
    QTest::keyClick(c.w.RateGrid, Qt::Key_Down);
    EXPECT_EQ(gp.Scale(), scale);
    gp.setFocus();
    QTest::keyClick(&gp, Qt::Key_Up);
    EXPECT_EQ(gp.Scale(), scale * 2);
}

TEST(ChartWindow, theBidBoxSellsOnlyWhenTradingIsAllowed)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    for (int right : {1, 0}) {
        s.dm->Customer->bCanTrade = right;
        ChartWindow c(s);
        std::vector<std::pair<std::string, ui::TTradeType>> dialogs;
        c.w.Hooks.OrderDialog = [&](const std::string& symbol, ui::TTradeType type, ui::ExplorerHooks::OrderPage) {
            dialogs.emplace_back(symbol, type);
        };
        ASSERT_TRUE(c.loaded(30));
        chart::TGP& gp = *c.active()->Chart;
        gp.Image();
        QTest::mouseClick(&gp, Qt::LeftButton, {}, gp.BidBox().center());
        QTest::mouseClick(&gp, Qt::LeftButton, {}, gp.AskBox().center());
        if (right == 1) {
            const std::string symbol = s.dm->Products->Items(0)->Symbol;
            EXPECT_EQ(dialogs, (std::vector<std::pair<std::string, ui::TTradeType>>{
                                   {symbol, ui::TTradeType::ttSell}, {symbol, ui::TTradeType::ttBuy}}));
        } else {
            EXPECT_TRUE(dialogs.empty());
        }
    }
}

TEST(ChartWindow, fiveTabsASixthRefusedAndClosingTabsWhileTheyLoad)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    ChartWindow c(s);
    ASSERT_TRUE(c.loaded(30));
    ASSERT_GE(s.dm->Products->Count(), 6);
    // Closed right after its request went out: the answer finds no frame.
    c.w.OpenChartFor(s.dm->Products->Items(1)->Symbol);
    c.w.ChartMng->CloseTab(c.w.ChartMng->currentIndex());
    EXPECT_EQ(c.w.ChartMng->count(), 1);
    QTest::qWait(300);

    // Closed while its link still connects: a proxy that never answers holds the connect.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.push_back(silent.nextPendingConnection()); });
    const model::TLinkSettings direct = c.w.ChartMng->LinkSettings;
    c.w.ChartMng->LinkSettings.ProxyType = 1;
    c.w.ChartMng->LinkSettings.ProxyHost = "127.0.0.1";
    c.w.ChartMng->LinkSettings.ProxyPort = silent.serverPort();
    bool closedDuringConnect = false;
    QTimer::singleShot(200, [&] {
        chart::TfrmStockChart* f = c.active();
        closedDuringConnect = f && f->Busy();
        c.w.ChartMng->CloseTab(c.w.ChartMng->currentIndex());
    });
    c.w.OpenChartFor(s.dm->Products->Items(2)->Symbol);
    EXPECT_TRUE(closedDuringConnect);
    EXPECT_EQ(c.w.ChartMng->count(), 1);
    c.w.ChartMng->LinkSettings = direct;
    QTest::qWait(100);

    for (int i = 1; i < 5; ++i) c.w.OpenChartFor(s.dm->Products->Items(i)->Symbol);
    EXPECT_EQ(c.w.ChartMng->count(), 5);
    const std::size_t before = boxes.shown().size();
    c.w.OpenChartFor(s.dm->Products->Items(5)->Symbol);
    EXPECT_EQ(c.w.ChartMng->count(), 5);
    EXPECT_EQ(boxes.shown().size(), before + 1);
    c.w.OpenChartFor(s.dm->Products->Items(0)->Symbol); // open already: activated
    EXPECT_EQ(c.w.ChartMng->currentIndex(), 0);
    EXPECT_EQ(boxes.shown().size(), before + 1);
    ASSERT_TRUE(test::waitFor([&] {
        for (int i = 0; i < 5; ++i)
            if (!c.w.ChartMng->Sheet(i)->Frame()->Loaded) return false;
        return true;
    }, 15000));
}

TEST(ChartWindow, theCrosshairButtonFollowsTheChartAndCtrlPlusMinusZoomIt)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ChartWindow c(s);
    ASSERT_TRUE(c.loaded(30));
    chart::TGP& gp = *c.active()->Chart;
    gp.Image();
    const QPoint onPrices(gp.PanesWidth() / 2, gp.PaneHeight(0) / 2);
    const struct {
        const char* how;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        {"double click", [&] { QTest::mouseDClick(&gp, Qt::LeftButton, {}, onPrices); }, true},
        {"Esc", [&] { QTest::keyClick(&gp, Qt::Key_Escape); }, false},
        {"Left key", [&] { QTest::keyClick(&gp, Qt::Key_Left); }, true},
        {"double click again", [&] { QTest::mouseDClick(&gp, Qt::LeftButton, {}, onPrices); }, false},
        {"Right key", [&] { QTest::keyClick(&gp, Qt::Key_Right); }, true},
        {"tool bar", [&] { c.w.actChart_CrossHairs->trigger(); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.how);
        step.act();
        EXPECT_EQ(gp.Props().ShowCursor, step.shown);
        EXPECT_EQ(c.w.actChart_CrossHairs->isChecked(), step.shown);
    }

    // Ctrl++ and Ctrl+- reach the active chart with the focus elsewhere in the window.
    c.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c.w));
    c.w.RateGrid->setFocus();
    const int scale = gp.Scale();
    QTest::keyClick(c.w.RateGrid, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(gp.Scale(), scale * 2);
    QTest::keyClick(c.w.RateGrid, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(gp.Scale(), scale);
}

// Prices set on the dealer reach the chart as ticks: some before the time-share view opens (the bar
// service has counted them into its minutes), some after (the view counts them itself).
TEST(ChartWindow, theTimeShareViewShowsTheDaysMinutesAndTheTicksFed)
{
    SignedIn s;
    s.dealerArgs = {QStringLiteral("--tick-interval"), QStringLiteral("0")};
    ZEPORA_REQUIRE(s.start(), s.why);
    ChartWindow c(s);
    ASSERT_TRUE(c.loaded(30));
    chart::TfrmStockChart& f = *c.active();
    chart::TGP& gp = *f.Chart;
    const model::TProductItem& product = *s.dm->Products->ProductBySymbol(f.ChartSymbol);
    const double base = product.Bid > 0 ? product.Bid : 100.0;
    const double unit = std::pow(10.0, -product.Digit);
    std::int64_t firstTime = 0;
    // The tick record is packed: its doubles are read by value, never bound to a reference (as the
    // comparison macros would) at an address that may be misaligned.
    const auto lastBid = [&]() -> double { return gp.LastTick().Bid; };
    auto feed = [&](double steps) {
        const double bid = base + steps * unit;
        const QString price = QString::number(bid, 'f', product.Digit);
        ASSERT_TRUE(s.dealer->command(QStringLiteral("price %1 %2").arg(QString::fromStdString(f.ChartSymbol), price)));
        ASSERT_TRUE(test::waitFor([&] { return std::abs(lastBid() - price.toDouble()) < unit / 2; }, 5000));
        if (!firstTime) firstTime = gp.LastTick().Time;
    };
    feed(10);
    feed(20);

    QTest::keyClick(&gp, Qt::Key_F5);
    EXPECT_TRUE(gp.Props().ShowFs);
    EXPECT_TRUE(c.w.actChart_TimeShare->isChecked());
    const model::TimeShareDay& day = gp.TimeShare();
    ASSERT_TRUE(test::waitFor([&] { return day.Loaded(); }, 10000));
    for (double steps : {30.0, 15.0, 25.0}) feed(steps);
    ASSERT_TRUE(test::waitFor([&] { return !day.Empty() && day.Close(day.Last()) == lastBid(); }, 5000));

    // The line ends at the last tick's price; the average is the mean of the minute closes.
    EXPECT_EQ(day.Close(day.Last()), lastBid());
    double sum = 0;
    for (int m = day.First(); m <= day.Last(); ++m) sum += day.Close(m);
    EXPECT_NEAR(day.Average(day.Last()), sum / (day.Last() - day.First() + 1), 1e-9);
    // The tick counts of the minutes since the first price fed add up to the five ticks.
    int ticks = 0;
    for (int m = static_cast<int>((firstTime - day.DayStart()) / 60); m <= day.Last(); ++m) ticks += day.Ticks(m);
    EXPECT_EQ(ticks, 5);
    EXPECT_GT(day.PrevClose(), 0);

    // Painted: the price line's last point in white, a tick bar under it; the board follows the mouse.
    const QImage& picture = gp.Image();
    const chart::TimeSharePainter& painter = gp.TimeSharePaint();
    const int x = painter.ColumnOf(day.Last());
    EXPECT_EQ(picture.pixelColor(x, painter.RowOf(day.Close(day.Last()))), QColor(Qt::white));
    EXPECT_NE(picture.pixelColor(x, painter.TicksPlot().bottom() - 2), QColor(Qt::black));
    QTest::mouseMove(&gp, QPoint(x, painter.PricePlot().center().y()));
    EXPECT_EQ(gp.TimeShareMinute(), painter.MinuteAt(x));
    EXPECT_GE(gp.TimeShareMinute(), day.First());

    // Zoom keys and the crosshair do nothing here.
    const int scale = gp.Scale();
    QTest::keyClick(&gp, Qt::Key_Up);
    QTest::keyClick(&gp, Qt::Key_Left);
    EXPECT_EQ(gp.Scale(), scale);
    EXPECT_FALSE(gp.Props().ShowCursor);

    // A period leaves the view cleanly; F5 twice comes back to it and leaves it again.
    c.w.actChart_period_H1->trigger();
    EXPECT_FALSE(gp.Props().ShowFs);
    EXPECT_FALSE(c.w.actChart_TimeShare->isChecked());
    EXPECT_FALSE(day.Loaded());
    ASSERT_TRUE(c.loaded(60));
    gp.setFocus();
    QTest::keyClick(&gp, Qt::Key_F5);
    ASSERT_TRUE(test::waitFor([&] { return day.Loaded(); }, 10000));
    EXPECT_EQ(day.Close(day.Last()), lastBid());
    QTest::keyClick(&gp, Qt::Key_F5);
    EXPECT_FALSE(gp.Props().ShowFs);
    EXPECT_FALSE(c.w.actChart_TimeShare->isChecked());
}
