// The connection state in sight, against a real zepora-dealer that is stopped and started again: the
// status bar, and every price on show dimmed until the first tick after the quote link is back.
#include "chart/control/TGP.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/orders/TfrmOrderNewDlg.h"
#include "ui/workspace/ChartTrading.h"
#include "ui/workspace/OneClickPanel.h"
#include "ui/workspace/ConnectionBar.h"
#include "ui/workspace/TLumRateGrid.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace zepora;

namespace {

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(ConnectionState, aStoppedDealerDimsThePricesAndItsReturnBringsThemBack)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ui::TfrmExplorer w(*s.dm);
    w.resize(1200, 800);
    w.show();
    w.IdleTimerTimer();
    const session::LinkStatus& links = *s.dm->Links;
    ASSERT_TRUE(test::waitFor([&] { return links.LastTickAt() > 0; }, 10000));
    ASSERT_TRUE(test::waitFor([&] { return w.ChartMng->ActiveChart() && w.ChartMng->ActiveChart()->Loaded; }, 10000));
    ui::TfrmOrderNewDlg dialog(s.dm.get());
    dialog.PrepareMarketOrder(s.dm->Products->Items(0)->Symbol, true);
    dialog.show();
    ASSERT_TRUE(test::waitFor([&] { return dialog.PriceUpdatesOn(); }, 3000));
    test::MessageBoxRecorder boxes; // accepts the one-click notice
    ASSERT_TRUE(w.ChartTrades->SetOneClick(true));
    ui::OneClickPanel* panel = w.ChartTrades->PanelOf(*w.ChartMng->ActiveChart()->Chart);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return panel->btnBuy->isEnabled(); }, 5000));
    EXPECT_EQ(w.LinkBar->TradingLinkText(), utf8("交易连接: 已连接"));
    EXPECT_EQ(w.LinkBar->QuoteLinkText(), utf8("行情连接: 已连接"));
    EXPECT_FALSE(links.PricesStale());

    s.dealer->stop();
    // The links see the connection close; no keep-alive period need pass.
    ASSERT_TRUE(test::waitFor([&] { return links.PricesStale(); }, 6000));
    EXPECT_TRUE(w.RateGrid->Stale());
    EXPECT_TRUE(w.ChartMng->ActiveChart()->Chart->Stale());
    EXPECT_TRUE(w.pcQuotes->tabText(0).startsWith(utf8("交易品种 (报价中断 "))) << w.pcQuotes->tabText(0).toStdString();
    EXPECT_TRUE(w.LinkBar->QuoteLinkText().startsWith(utf8("行情连接: 重新连接中，自 ")));
    EXPECT_TRUE(test::waitFor([&] { return w.LinkBar->TradingLinkText().startsWith(utf8("交易连接: 重新连接中")); }, 3000));
    ASSERT_NE(dialog.StaleNotice(), nullptr);
    EXPECT_TRUE(dialog.StaleNotice()->isVisible());
    EXPECT_FALSE(dialog.lblBuy0->isEnabled());
    EXPECT_FALSE(panel->btnBuy->isEnabled());
    EXPECT_FALSE(panel->btnSell->isEnabled());
    // A chart opened while the quotes are down is dimmed from the start.
    const model::TProductItem* other = s.dm->Products->Items(1);
    ASSERT_TRUE(w.ChartMng->OpenChart(other->sName, other->Symbol, 30, other->Digit, other->DSymbol));
    ASSERT_EQ(w.ChartMng->ActiveChart()->ChartSymbol, other->Symbol);
    EXPECT_TRUE(w.ChartMng->ActiveChart()->Chart->Stale());
    // Ticks that stopped stay stopped: the last tick time does not move while the dealer is away.
    const auto lastTick = links.LastTickAt();

    ASSERT_TRUE(s.dealer->restart());
    // Reconnection waits for the next keep-alive beat (5 s), then for the first tick.
    ASSERT_TRUE(test::waitFor([&] { return !links.PricesStale(); }, 15000));
    EXPECT_GT(links.LastTickAt(), lastTick);
    EXPECT_FALSE(w.RateGrid->Stale());
    EXPECT_FALSE(w.ChartMng->ActiveChart()->Chart->Stale());
    EXPECT_EQ(w.pcQuotes->tabText(0), utf8("交易品种"));
    EXPECT_EQ(w.LinkBar->QuoteLinkText(), utf8("行情连接: 已连接"));
    EXPECT_FALSE(dialog.StaleNotice()->isVisible());
    EXPECT_TRUE(dialog.lblBuy0->isEnabled());
    EXPECT_TRUE(test::waitFor([&] { return panel->btnBuy->isEnabled(); }, 10000));
    EXPECT_TRUE(test::waitFor([&] { return w.LinkBar->TradingLinkText() == utf8("交易连接: 已连接"); }, 10000));
}
