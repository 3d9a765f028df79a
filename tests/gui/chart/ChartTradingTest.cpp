// Trading from the chart against a real zepora-dealer: positions and orders as lines, a dragged level
// sent once through the order dialogs' checks, refusals that put the line back, × on a label.
#include "chart/control/TGP.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "gui/support/GuiHarness.h"
#include "model/BillRequests.h"
#include "model/TProducts.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/workspace/ChartTrading.h"
#include "ui/workspace/OneClickPanel.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace zepora;
using chart::OverlayKind;
using chart::OverlayLine;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A signed-in main window with a shown chart of EURUSD and one open position (buy or sell, 1 lot).
struct Desk {
    test::SignedIn s;
    std::unique_ptr<ui::TfrmExplorer> w;
    test::MessageBoxRecorder boxes;
    model::TProductItem* product = nullptr;

    bool start()
    {
        if (!s.start()) return false;
        w = std::make_unique<ui::TfrmExplorer>(*s.dm);
        w->resize(1300, 850);
        w->show();
        w->IdleTimerTimer();
        product = s.dm->Products->ProductBySymbol("EURUSD");
        if (!product) return s.why = "no EURUSD", false;
        w->OpenChartFor("EURUSD");
        return test::waitFor([&] { return chart() && frame()->Loaded && product->Bid > 0; }, 10000) ||
               (s.why = "the chart did not load", false);
    }
    chart::TfrmStockChart* frame() const { return w->ChartMng->ActiveChart(); }
    chart::TGP* chart() const { return frame() ? frame()->Chart : nullptr; }
    chart::PriceOverlay& overlay() const { return chart()->Overlay(); }
    bool open(bool sell)
    {
        model::TNewBillInput in;
        in.Sell = sell;
        in.Lots = 1;
        model::TCustBillItem bill;
        model::BuildNewBill(*product, *s.dm->Customer, in, bill);
        std::string msg;
        const int before = s.dm->Bills->Count();
        return s.dm->Trading->SendNewOrder(bill, msg) &&
               test::waitFor([&] { return s.dm->Bills->Count() == before + 1; }, 10000);
    }
    const OverlayLine* line(OverlayKind kind) const
    {
        for (const OverlayLine& l : overlay().Lines())
            if (l.kind == kind) return &l;
        return nullptr;
    }
    model::TCustBillItem& position() const { return *s.dm->Bills->Items(0); }
    double pip() const { return product->dUnit; }
};

} // namespace

TEST(ChartTrading, aPositionsLineDraggedDownSetsItsStopAndTheGridAgrees)
{
    Desk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    ASSERT_TRUE(d.open(false));
    const OverlayLine* open = d.line(OverlayKind::Position);
    ASSERT_NE(open, nullptr);
    const std::string id = d.position().BillId;
    EXPECT_TRUE(open->label.startsWith(u("#%1 买入 ").arg(QString::fromStdString(id)))) << open->label.toStdString();
    EXPECT_EQ(d.line(OverlayKind::StopLoss), nullptr); // no stop yet: no line for it
    EXPECT_TRUE(open->draggable && open->closable);

    // From the open price down, well beyond the nearest stop allowed.
    const chart::OverlayPlot plot = d.chart()->PricePlot();
    const double target = d.product->Bid - (d.product->StopPips + 40) * d.pip();
    const QPoint from(plot.left + 40, chart::RowOfLevel(plot, open->price));
    const QPoint to(plot.left + 40, chart::RowOfLevel(plot, target));
    ASSERT_GT(to.y(), from.y() + 3) << "the chart's range is too wide for the drag";
    QTest::mousePress(d.chart(), Qt::LeftButton, {}, from);
    QTest::mouseMove(d.chart(), to);
    const double dragged = d.overlay().DragPrice();
    QTest::mouseRelease(d.chart(), Qt::LeftButton, {}, to);
    EXPECT_EQ(d.w->ChartTrades->RequestsSent(), 1);
    ASSERT_FALSE(d.boxes.shown().empty());
    EXPECT_EQ(d.boxes.shown().back().caption, u("确认修改"));
    EXPECT_TRUE(d.boxes.lastText().startsWith(u("#%1 止损: 无 → ").arg(QString::fromStdString(id))))
        << d.boxes.lastText().toStdString();
    ASSERT_TRUE(test::waitFor([&] { return std::abs(d.position().Stop - dragged) < 1e-9; }, 10000));
    const OverlayLine* stop = d.line(OverlayKind::StopLoss);
    ASSERT_NE(stop, nullptr);
    EXPECT_DOUBLE_EQ(stop->price, dragged);
    EXPECT_FALSE(stop->pending);
}

TEST(ChartTrading, refusedLevelsPutTheLineBackAndCancelSendsNothing)
{
    Desk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    ASSERT_TRUE(d.open(false));
    const OverlayLine open = *d.line(OverlayKind::Position);
    const double bid = d.product->Bid;
    // Dragged up from a buy is a take-profit; dragged down a stop. Too close to the market is refused
    // before anything is sent, with the order dialog's distance hint.
    struct Case {
        const char* what;
        double price;
        bool answer;
        int requests;
        const char* message; // the start of the notice, empty when none
    };
    const Case cases[] = {
        {"a stop too close to the market", bid - 1 * d.pip(), true, 0, "止损价位 "},
        {"a take-profit too close", open.price + 1 * d.pip(), true, 0, "止盈价位 "},
        {"confirmation cancelled", bid - (d.product->StopPips + 50) * d.pip(), false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t shown = d.boxes.shown().size();
        if (!c.answer) d.boxes.answerNext(false); // only a level that passes the checks is asked about
        d.w->ChartTrades->DragFinished(*d.chart(), open, c.price);
        EXPECT_EQ(d.w->ChartTrades->RequestsSent(), c.requests);
        EXPECT_EQ(d.position().Stop, 0);
        EXPECT_EQ(d.position().Limit, 0);
        EXPECT_EQ(d.line(OverlayKind::StopLoss), nullptr);
        EXPECT_EQ(d.line(OverlayKind::TakeProfit), nullptr);
        if (*c.message) {
            ASSERT_GT(d.boxes.shown().size(), shown);
            EXPECT_TRUE(d.boxes.lastText().startsWith(u(c.message))) << d.boxes.lastText().toStdString();
            EXPECT_TRUE(d.boxes.lastText().contains(u("距离当前价格 "))) << d.boxes.lastText().toStdString();
        }
    }
    // The dealer's own refusal: the terminal is told a nearer stop is allowed than the dealer allows.
    const int stopPips = d.product->StopPips;
    ASSERT_GT(stopPips, 1);
    d.product->StopPips = 0;
    d.w->ChartTrades->DragFinished(*d.chart(), open, bid - 1 * d.pip());
    d.product->StopPips = stopPips;
    EXPECT_EQ(d.w->ChartTrades->RequestsSent(), 1);
    EXPECT_EQ(d.boxes.shown().back().caption, u("信息"));
    EXPECT_EQ(d.position().Stop, 0);
    EXPECT_EQ(d.line(OverlayKind::StopLoss), nullptr);
}

TEST(ChartTrading, aPendingOrdersEntryDragMovesItWithItsLevelsAndXClosesAPosition)
{
    Desk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    model::TNewBillInput in;
    in.Pending = true;
    in.Price = std::round((d.product->Ask + 300 * d.pip()) / d.pip()) * d.pip();
    in.UseStop = true;
    in.Stop = in.Price - (d.product->StopPips + 20) * d.pip();
    in.Lots = 2;
    model::TCustBillItem bill;
    model::BuildNewBill(*d.product, *d.s.dm->Customer, in, bill);
    std::string msg;
    ASSERT_TRUE(d.s.dm->Trading->SendNewOrder(bill, msg)) << msg;
    ASSERT_TRUE(test::waitFor([&] { return d.s.dm->Pending->Count() == 1 && d.line(OverlayKind::Pending); }, 10000));
    const model::TCustBillItem& order = *d.s.dm->Pending->Items(0);
    const double entry = order.OpenPrice, stop = order.Stop;
    EXPECT_TRUE(d.line(OverlayKind::Pending)->label.contains(u("买入止损")));
    ASSERT_NE(d.line(OverlayKind::StopLoss), nullptr);

    const double moved = std::round((entry + 50 * d.pip()) / d.pip()) * d.pip();
    d.w->ChartTrades->DragFinished(*d.chart(), *d.line(OverlayKind::Pending), moved);
    EXPECT_EQ(d.w->ChartTrades->RequestsSent(), 1);
    ASSERT_TRUE(test::waitFor([&] { return std::abs(d.s.dm->Pending->Items(0)->OpenPrice - moved) < 1e-9; }, 10000));
    EXPECT_NEAR(d.s.dm->Pending->Items(0)->Stop, stop + (moved - entry), 1e-9);
    EXPECT_NEAR(d.line(OverlayKind::Pending)->price, moved, 1e-9);

    // × on a position's label opens the close dialog for it; on an order's label, cancels it once asked.
    ASSERT_TRUE(d.open(true));
    std::string closing;
    d.w->Hooks.CloseDialog = [&](const std::string& billId) { closing = billId; };
    d.w->ChartTrades->CloseClicked(*d.line(OverlayKind::Position));
    EXPECT_EQ(closing, d.position().BillId);
    d.boxes.answerNext(true);
    d.w->ChartTrades->CloseClicked(*d.line(OverlayKind::Pending));
    EXPECT_TRUE(d.boxes.lastText().startsWith(u("撤销委托单 #")));
    EXPECT_TRUE(test::waitFor([&] { return d.s.dm->Pending->Count() == 0 && !d.line(OverlayKind::Pending); }, 10000));
}

TEST(ChartTrading, showTradesIsAContextMenuCheckRememberedPerUser)
{
    Desk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    ASSERT_TRUE(d.open(false));
    QAction* item = d.chart()->MenuItem("miShowTrades");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u("显示交易"));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(d.overlay().Visible());
    item->trigger();
    EXPECT_FALSE(d.overlay().Visible());
    ui::TfrmExplorer again(*d.s.dm);
    EXPECT_FALSE(again.ChartTrades->Preferences().ShowTrades);
}

TEST(ChartTrading, oneClickAsksOnceAndADoubleClickSendsOneOrder)
{
    Desk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    EXPECT_EQ(d.w->ChartTrades->PanelOf(*d.chart()), nullptr); // off by default
    d.boxes.answerNext(false);
    EXPECT_FALSE(d.w->ChartTrades->SetOneClick(true));
    EXPECT_EQ(d.w->ChartTrades->PanelOf(*d.chart()), nullptr);
    d.boxes.answerNext(true);
    ASSERT_TRUE(d.w->ChartTrades->SetOneClick(true));
    const std::size_t asked = d.boxes.shown().size();
    ASSERT_TRUE(d.w->ChartTrades->SetOneClick(false) == false && d.w->ChartTrades->SetOneClick(true));
    EXPECT_EQ(d.boxes.shown().size(), asked); // the notice comes once
    ui::OneClickPanel* panel = d.w->ChartTrades->PanelOf(*d.chart());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return panel->btnBuy->isEnabled(); }, 5000));
    EXPECT_TRUE(panel->btnBuy->text().startsWith(u("买入\n")));

    // A double click: the first click sends, the rest of the gesture meets a disabled button.
    QTest::mouseClick(panel->btnBuy, Qt::LeftButton);
    QTest::mouseDClick(panel->btnBuy, Qt::LeftButton);
    EXPECT_FALSE(panel->btnBuy->isEnabled()); // until the answer
    ASSERT_TRUE(test::waitFor([&] { return d.s.dm->Bills->Count() == 1 && panel->btnBuy->isEnabled(); }, 10000));
    EXPECT_EQ(d.position().itype, 1);
    EXPECT_TRUE(panel->lblResult->isVisible());
    EXPECT_TRUE(panel->lblResult->text().startsWith(u("买入 #"))) << panel->lblResult->text().toStdString();
    // A second order would have arrived by now.
    test::waitFor([] { return false; }, 1500);
    EXPECT_EQ(d.s.dm->Bills->Count(), 1);
}

TEST(ChartTrading, closedTradesAreMarkedAtTheirBarsAndOlderOnesAreAskedForOnce)
{
    Desk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    chart::TradeMarkers& markers = d.chart()->Markers();
    // The chart reaches back before the session began, which is all the session holds: one request.
    ASSERT_TRUE(test::waitFor([&] { return d.w->ChartTrades->Markers().Requests() == 1; }, 5000));
    ASSERT_TRUE(d.open(false));
    model::TCustBillItem close;
    model::BuildCloseRequestLots(d.position(), d.position().Qty, close);
    std::string msg;
    ASSERT_TRUE(d.s.dm->Trading->SendCloseOrder(close, msg)) << msg;
    ASSERT_TRUE(test::waitFor([&] { return d.s.dm->Historys->Count() == 1 && markers.Markers().size() == 1; }, 10000));
    const model::TCustHistoryItem& h = *d.s.dm->Historys->Items(0);
    const chart::TradeMarker& m = markers.Markers()[0];
    EXPECT_TRUE(m.buy);
    EXPECT_EQ(m.openPrice, h.OPENPRICE);
    EXPECT_EQ(m.closePrice, h.CLOSEPRICE);
    EXPECT_LE(m.openTime, m.closeTime);
    EXPECT_TRUE(m.tip.startsWith(u("#%1 买入 ").arg(QString::fromStdString(h.OPENBILLID)))) << m.tip.toStdString();
    EXPECT_TRUE(m.tip.contains(u("建仓价 ")) && m.tip.contains(u("平仓价 ")) && m.tip.contains(u("利润 ")))
        << m.tip.toStdString();
    // Opened and closed a moment ago: on the newest bar, at its prices.
    d.chart()->Render();
    const std::vector<chart::PlacedMarker> placed = markers.Placed();
    ASSERT_EQ(placed.size(), 1u);
    const int newest = d.chart()->BarCount() - 1;
    EXPECT_EQ(placed[0].closeBar, newest);
    EXPECT_GE(placed[0].openBar, newest - 1);
    EXPECT_EQ(placed[0].close.y(), chart::RowOfLevel(d.chart()->PricePlot(), h.CLOSEPRICE));
    EXPECT_EQ(markers.TipAt(placed[0].close), m.tip);
    d.chart()->grab(); // painted again: nothing more asked
    QCoreApplication::processEvents();
    EXPECT_EQ(d.w->ChartTrades->Markers().Requests(), 1);

    // The session holds nothing (the grid searched another period) and claims to hold nothing from an
    // hour ahead back: the trade comes from the one request the chart's view then raises.
    const double closedAt = m.closePrice;
    const QString tip = m.tip;
    d.s.dm->Historys->Clear();
    d.w->ChartTrades->HistoryChanged();
    EXPECT_TRUE(markers.Markers().empty());
    const auto hourAhead = static_cast<std::int64_t>((core::NowDateTime() - core::kUnixEpochDays) * 86400) + 3600;
    d.w->ChartTrades->Markers().SetCoveredFrom(hourAhead);
    d.w->ChartTrades->Refresh();
    ASSERT_TRUE(test::waitFor([&] { return markers.Markers().size() == 1; }, 5000));
    EXPECT_EQ(d.w->ChartTrades->Markers().Requests(), 2);
    EXPECT_EQ(markers.Markers()[0].closePrice, closedAt);
    EXPECT_EQ(markers.Markers()[0].tip, tip);

    QAction* item = d.chart()->MenuItem("miShowMarkers");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u("显示成交标记"));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(markers.Visible());
    item->trigger();
    EXPECT_FALSE(markers.Visible());
    EXPECT_TRUE(markers.TipAt(placed[0].close).isEmpty());
    ui::TfrmExplorer again(*d.s.dm);
    EXPECT_FALSE(again.ChartTrades->Preferences().ShowMarkers);
    EXPECT_TRUE(again.ChartTrades->Preferences().ShowTrades);
}
