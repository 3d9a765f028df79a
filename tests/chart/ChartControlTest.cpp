// The chart control without a window around it: panes, feeding, the view, the board and its events.
#include "chart/ChartFixture.h"
#include "chart/control/TGP.h"
#include "core/Gbk.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "formula/runtime/TGS.h"
#include "formula/paint/TGSPainter.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace zepora;
using chart::TGP;
using test::Chart;
using test::countColour;

// SetTechWindows takes counts up to 10, as the Alt+0 test shows. Here 11, 0 and -1 each leave the
// count at 4. The price pane gets two shares of the height and every other pane gets one: 500
// split into 5 shares gives 200, 100, 100, 100.
TEST(ChartControl, paneCountAndHeights)
{
    Chart c(800, 500);
    c.gp->SetTechWindows(4);
    EXPECT_EQ(c.gp->TechWindows(), 4);
    for (int bad : {11, 0, -1}) {
        c.gp->SetTechWindows(bad);
        EXPECT_EQ(c.gp->TechWindows(), 4) << bad;
    }
    const std::vector<int> four = {200, 100, 100, 100};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.gp->PaneHeight(i), four[static_cast<size_t>(i)]);
    // The date axis follows the last shown pane.
    EXPECT_TRUE(c.gp->Painter(3).Settings.ShowDateAxis);
    // With one pane, pane 0 takes the whole height and the date axis moves to it. Pane 3 keeps its
    // painter but is no longer shown.
    c.gp->SetTechWindows(1);
    EXPECT_EQ(c.gp->PaneHeight(0), 500);
    EXPECT_FALSE(c.gp->Painter(3).Settings.ShowDateAxis);
    EXPECT_TRUE(c.gp->Painter(0).Settings.ShowDateAxis);
    EXPECT_EQ(c.gp->ActivePane(), 0); // the active pane was hidden

    // Resized: every pane scales; a chart first painted at height 0 fits anew.
    c.gp->SetTechWindows(4);
    // At 600 pixels high, each share of five is 120, so the price pane gets 240.
    c.gp->resize(800, 600);
    EXPECT_EQ(c.gp->PaneHeight(0), 240);
    EXPECT_EQ(c.gp->PaneHeight(3), 120);
    // A chart painted while 0 pixels high has no usable heights. The second Image after the resize
    // must split 400 anew: two of four shares is 200.
    Chart flat(800, 0);
    flat.load(50);
    flat.gp->Image();
    flat.gp->resize(800, 400);
    flat.gp->Image();
    EXPECT_EQ(flat.gp->PaneHeight(0), 400 / 4 * 2);
}

// With one pane, ClearChart activates pane 0. With three panes, it activates pane 1 and clears the
// active flag on pane 0.
TEST(ChartControl, clearChartActivatesAPaneThatExists)
{
    Chart c;
    c.gp->SetTechWindows(1);
    c.gp->ClearChart();
    EXPECT_EQ(c.gp->ActivePane(), 0);
    EXPECT_TRUE(c.gp->Painter(0).Settings.Active);
    c.gp->SetTechWindows(3);
    c.gp->ClearChart();
    EXPECT_EQ(c.gp->ActivePane(), 1);
    EXPECT_FALSE(c.gp->Painter(0).Settings.Active);
    EXPECT_TRUE(c.gp->Painter(1).Settings.Active);
}

TEST(ChartControl, loadingShowsTheNewestBarsAndTicksFollowOnlyAVisibleNewest)
{
    Chart c(800, 500);
    c.load(300);
    // For 300 bars, LeftBar is 301, which is past the newest bar. Painting clamps the view, and
    // lastVisible then gives 299, which is BarCount - 1.
    EXPECT_EQ(c.gp->LeftBar(), 301); // asks for the newest bars ...
    c.gp->Image();
    EXPECT_EQ(c.lastVisible(), 299); // ... and the paint clamps
    // A new bar while the newest bar is in view moves the view along, so bar 300 becomes the last
    // one shown.
    c.tick(true, 120);
    c.gp->Image();
    EXPECT_EQ(c.lastVisible(), 300);
    EXPECT_EQ(c.last("close"), 120);

    // Scrolled back: new bars do not take the view away.
    c.gp->SetLeftBar(10);
    c.gp->Image();
    c.tick(true, 121);
    c.tick(false, 122);
    c.gp->Image();
    EXPECT_EQ(c.gp->LeftBar(), 10);
    // At the newest again, but a drag under way: the view stays too.
    c.gp->SetLeftBar(c.gp->BarCount() - 1);
    c.gp->Image();
    c.gp->DragX = 300;
    const int during = c.gp->LeftBar();
    c.tick(true, 123);
    EXPECT_EQ(c.gp->LeftBar(), during);
    c.gp->DragX = -1;
}

TEST(ChartControl, keepsUpdatingAtFullCapacity)
{
    Chart c;
    // Feeding kMaxBars + 2500 bars keeps the newest kMaxBars. The last bar fed has index kMaxBars
    // + 2499, which is where the expected close comes from.
    c.load(TGP::kMaxBars + 2500);
    EXPECT_EQ(c.gp->BarCount(), TGP::kMaxBars); // the newest bars were kept, not none
    EXPECT_DOUBLE_EQ(c.last("close"), Chart::closeOf(TGP::kMaxBars + 2499));
    c.gp->Image();
    // Five new bars at full capacity make the control drop kDropBars of the oldest bars at once,
    // so the count ends between kMaxBars - kDropBars and kMaxBars. The open is 204 because the
    // fifth new bar took its open from its own tick; tick(false, 210) then moved only the close.
    for (int i = 0; i < 5; ++i) c.tick(true, 200 + i);
    c.tick(false, 210);
    c.gp->Image();
    EXPECT_LE(c.gp->BarCount(), TGP::kMaxBars);
    EXPECT_GT(c.gp->BarCount(), TGP::kMaxBars - TGP::kDropBars);
    EXPECT_EQ(c.last("close"), 210);
    EXPECT_EQ(c.last("open"), 204);
    EXPECT_EQ(c.lastVisible(), c.gp->BarCount() - 1);
    // Every series lost the same oldest bars.
    const int n = c.gp->BarCount();
    for (const char* name : {"date", "time", "open", "high", "low", "close"})
        EXPECT_EQ(c.gp->Engine(0).FindSeries(name)->count(), n) << name;
    // The oldest close left is bar 2500 + kDropBars: 2500 bars were lost at load and kDropBars
    // more when the series overflowed.
    EXPECT_DOUBLE_EQ((*c.gp->Engine(0).FindSeries("close"))[0], Chart::closeOf(2500 + TGP::kDropBars));
}

TEST(ChartControl, templateTitlesAndAPaneWritingPricesLeavesTheOthersAlone)
{
    Chart c;
    c.load(120);
    // "macd" matches the shipped MACD despite its case, and the second MACD is not added. The
    // template keeps its order.
    for (const char* name : {"MA", "macd", "PRICEWRITER", "CLOSEREADER"}) c.gp->AddIndicator(name, false);
    c.gp->AddIndicator("MACD", false); // already there
    c.gp->ApplyTemplate();
    EXPECT_EQ(c.gp->Template(), (std::vector<std::string>{"MA", "MACD", "PRICEWRITER", "CLOSEREADER"}));
    // MA draws over the price pane, so the four panes are the price pane, MACD, PRICEWRITER and
    // CLOSEREADER.
    EXPECT_EQ(c.gp->TechWindows(), 4);
    EXPECT_EQ(core::GbkToUtf8(c.gp->Engine(1).IndicatorName), "平滑异同平均线");
    EXPECT_EQ(c.gp->Engine(1).ParamText, "12,26,9");
    EXPECT_EQ(c.gp->Engine(0).TechName(), "ma"); // the overlays are compiled into the master
    c.tick(false, 95.5);
    // Pane 2 wrote C and H; pane 3 and the master still read the bars.
    EXPECT_EQ(c.last("x", 2), c.last("open"));
    EXPECT_EQ(c.last("y", 3), 95.5);
    EXPECT_EQ(c.last("close"), 95.5);
    EXPECT_GT(c.last("high"), 0);
    // With four panes shown no fifth indicator is added.
    c.gp->AddIndicator("KDJ", true);
    EXPECT_EQ(c.gp->TechWindows(), 4);
}

TEST(ChartControl, aPaneMessageIsShownOncePerCompile)
{
    Chart c;
    c.load(60);
    // BADICON names an undefined variable. Four ticks and paints give only one message, because a
    // message comes once per compile. Messages arrive through the event loop, so settle must run
    // before the count is read. ApplyTemplate recompiles, which yields the second message.
    c.gp->AddIndicator("BADICON", true);
    for (int i = 0; i < 4; ++i) {
        c.tick(i % 2 == 0, 100 + i);
        c.gp->Image();
    }
    c.settle();
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0], "变量名: nosuch 没有定义!");
    c.gp->ApplyTemplate();
    c.gp->Image();
    c.tick(false, 99);
    c.gp->Image();
    c.settle();
    EXPECT_EQ(c.messages.size(), 2u);
}

TEST(ChartControl, boardQuoteColoursDecimalsAndTradeEvents)
{
    Chart c(800, 500);
    c.gp->SetShowBoard(true);
    c.gp->SetBoradWidth(120);
    c.gp->SetFormatStr("%7.5f");
    c.load(80);
    model::TTickRec tick;
    tick.SetSymbol("EURUSD");
    tick.Bid = 1.23456;
    tick.Ask = 1.2348;
    tick.Time = 1700000000 + 3723; // 01:02:03 after a whole day
    // Flag 1 paints both boxes red (255, 60, 60) and flag -1 paints them green (0, 230, 0). The
    // bid box must hold none of the other colour, so the previous paint does not linger.
    for (int flag : {1, -1}) {
        tick.Flag = static_cast<std::int8_t>(flag);
        c.gp->SetLastTick(tick);
        const QImage& image = c.gp->Image();
        const QColor expected = flag == 1 ? QColor(255, 60, 60) : QColor(0, 230, 0);
        const QColor other = flag == 1 ? QColor(0, 230, 0) : QColor(255, 60, 60);
        EXPECT_EQ(c.gp->QuoteColour(), expected);
        EXPECT_GT(countColour(image, c.gp->BidBox(), expected), 10) << flag;
        EXPECT_GT(countColour(image, c.gp->AskBox(), expected), 10) << flag;
        EXPECT_EQ(countColour(image, c.gp->BidBox(), other), 0) << flag;
    }
    // "%7.5f" prints the bid in its full seven characters. The ask 1.2348 gets a trailing zero.
    EXPECT_EQ(c.gp->BoardValue(tick.Bid), "1.23456");
    EXPECT_EQ(c.gp->BoardValue(tick.Ask), "1.23480");
    c.gp->SetFormatStr("%s%n"); // not a price format: never handed to printf
    // A format that is not accepted falls back to two decimals here: 1.5 becomes "1.50".
    EXPECT_EQ(c.gp->BoardValue(1.5), "1.50");
    // The bid box lies inside the 120-pixel board at the right edge, and the ask box lies below
    // it.
    EXPECT_GE(c.gp->BidBox().left(), 800 - 120);
    EXPECT_GT(c.gp->AskBox().top(), c.gp->BidBox().bottom());

    c.gp->SetStkLabel("EURUSD");
    std::vector<std::pair<std::string, bool>> trades;
    c.gp->OnTradeEvent = [&](TGP&, const std::string& code, bool sell) { trades.emplace_back(code, sell); };
    // A click on the bid box reports a sell, a click on the ask box reports a buy, and a click
    // elsewhere reports nothing.
    QTest::mouseClick(c.gp, Qt::LeftButton, {}, c.gp->BidBox().center());
    QTest::mouseClick(c.gp, Qt::LeftButton, {}, c.gp->AskBox().center());
    QTest::mouseClick(c.gp, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(trades, (std::vector<std::pair<std::string, bool>>{{"EURUSD", true}, {"EURUSD", false}}));
}

TEST(ChartControl, hoverRepaintsOnlyTheBoardAndTheCursorBarIsReported)
{
    Chart c(800, 500);
    c.gp->SetShowBoard(true);
    c.gp->SetBoradWidth(120);
    c.load(80);
    std::vector<chart::TKLineInfo> shown;
    c.gp->OnShowKLineEvent = [&](TGP&, const chart::TKLineInfo& bar) { shown.push_back(bar); };
    c.gp->setFocus();
    c.gp->Image();
    const int bar = c.gp->LeftBar() + 3;
    // One pixel right of the bar's x puts the mouse on bar LeftBar + 3.
    const QPoint onBar(c.gp->Painter(0).Layout().x(bar) + 1, 100);
    QTest::mouseMove(c.gp, onBar);
    c.gp->Image();
    EXPECT_EQ(c.gp->CursorBar(), bar);
    const formula::Tbian& close = *c.gp->Engine(0).FindSeries("close");
    c.gp->SetShowCursor(true);
    c.gp->Image();
    ASSERT_FALSE(shown.empty());
    const chart::TKLineInfo& k = shown.back();
    // The fixture dates bar i as 20240101 + i % 28 and timed at 900 + i % 60. So the bar reports
    // day 1 + bar % 28, hour 9 and minute bar % 60, and its open is the close of the bar before
    // it.
    EXPECT_EQ(k.year, 2024);
    EXPECT_EQ(k.month, 1);
    EXPECT_EQ(k.day, 1 + bar % 28);
    EXPECT_EQ(k.hour, 9);
    EXPECT_EQ(k.minute, bar % 60);
    EXPECT_DOUBLE_EQ(k.close, close[bar]);
    EXPECT_DOUBLE_EQ(k.open, Chart::closeOf(bar - 1));

    // Over the bid box: the outline appears and the panes are not painted again.
    c.gp->SetShowCursor(false);
    c.gp->Image();
    // The number of OnShowKLineEvent calls stands for pane repaints. Hovering over the bid box
    // draws the outline in (254, 199, 120) without adding a call.
    const std::size_t paints = shown.size();
    QTest::mouseMove(c.gp, c.gp->BidBox().center());
    EXPECT_TRUE(c.gp->BoxHovered(true));
    const QImage& image = c.gp->Image();
    EXPECT_GT(countColour(image, c.gp->BidBox(), QColor(254, 199, 120)), 20);
    EXPECT_EQ(shown.size(), paints);
}

TEST(ChartControl, keysZoomAndWalkTheCursor)
{
    Chart c(800, 500);
    c.gp->SetShowHint(true);
    c.load(300);
    c.gp->Image();
    const int scale = c.gp->Scale();
    // Up doubles the scale and Down halves it, so two Downs after one Up leave scale / 2. The next
    // Up brings the scale back.
    QTest::keyClick(c.gp, Qt::Key_Up);
    EXPECT_EQ(c.gp->Scale(), scale * 2);
    QTest::keyClick(c.gp, Qt::Key_Down);
    QTest::keyClick(c.gp, Qt::Key_Down);
    EXPECT_EQ(c.gp->Scale(), scale / 2);
    QTest::keyClick(c.gp, Qt::Key_Up);
    QTest::keyClick(c.gp, Qt::Key_F5); // into the time-share view and back: the bars are as they were
    EXPECT_TRUE(c.gp->Props().ShowFs);
    QTest::keyClick(c.gp, Qt::Key_F5);
    EXPECT_FALSE(c.gp->Props().ShowFs);
    // Even after the zoom and the F5 round trip, the new bar 300 comes into view.
    c.tick(true, 130);
    c.gp->Image();
    EXPECT_LT(c.gp->VisibleBars(), c.gp->BarCount());
    EXPECT_EQ(c.lastVisible(), 300);
    // The first Left shows the crosshair and puts it on bar 299, one before the newest bar. Right
    // moves it forward one bar.
    QTest::keyClick(c.gp, Qt::Key_Left);
    c.gp->Image();
    EXPECT_TRUE(c.gp->Props().ShowCursor);
    EXPECT_EQ(c.gp->CursorBar(), 299);
    QTest::keyClick(c.gp, Qt::Key_Left);
    c.gp->Image();
    EXPECT_EQ(c.gp->CursorBar(), 298);
    QTest::keyClick(c.gp, Qt::Key_Right);
    c.gp->Image();
    EXPECT_EQ(c.gp->CursorBar(), 299);
}
