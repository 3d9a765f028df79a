// The main window signed in to a real zepora-dealer: layout, rights, the quote tabs rule, ticks, the
// account line, orders and close-all through the grids, fund pages and the two ways the program ends.
#include "core/Gbk.h"
#include "model/BillRequests.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/dialogs/TfrmLoginX.h"
#include "ui/workspace/TLumAccountInfoGrid.h"
#include "ui/workspace/TLumGridModel.h"
#include "ui/workspace/TLumOrderGridS.h"
#include "ui/workspace/TLumRateGrid.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QTimeEdit>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace zepora;

namespace {

using test::SignedIn;

// Finds the parameter by name and appends a new one only when it is absent, so two calls with one
// name update a single entry instead of adding a duplicate; the value and State 1 are written on
// either path.
void setParam(model::TSYSParams& params, const char* name, const char* value)
{
    model::TSYSParamItem* item = nullptr;
    if (!params.FindParam(name, item)) {
        item = params.Add();
        item->ParamId = name;
    }
    item->ParamValue = value;
    item->State = 1;
}

// Decodes the UTF-8 literals of these tests into the QString form the widgets return, so captions
// compare character for character.
QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

// The window is built without being shown, so captions, menus, tab order and default actions are
// read straight after construction; only the last block shows it, to measure the account page.
TEST(MainWindow, layoutCaptionsTitleAndMenus)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ui::TfrmExplorer w(*s.dm);
    const auto& c = *s.dm->Customer;
    // The distribution's soft name and the customer's first name are held as GBK bytes, so the
    // expectation converts both to UTF-8 before filling %1 and %2; the account id and demo marker
    // are expected literally.
    EXPECT_EQ(w.windowTitle(), utf8("%1 (模拟账户) DEMO1(%2)")
                                   .arg(QString::fromStdString(core::GbkToUtf8(s.dm->Distribution->SoftName)),
                                        QString::fromStdString(core::GbkToUtf8(c.FirstName))));
    QStringList menus;
    for (QAction* a : w.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{utf8("文件"), utf8("在线交易"), utf8("资金管理"), utf8("账户报表"),
                                  utf8("交易工具"), utf8("窗口"), utf8("关于系统")}));
    EXPECT_EQ(w.pcQuotes->tabText(0), utf8("交易品种"));
    EXPECT_EQ(w.pcQuotes->tabText(1), utf8("参考品种"));
    QStringList tabs;
    for (int i = 0; i < w.pcAccount->count(); ++i) tabs << w.pcAccount->tabText(i);
    EXPECT_EQ(tabs, (QStringList{utf8("持仓订单"), utf8("委托订单"), utf8("交易记录"), utf8("市场新闻"),
                                 utf8("账户信息"), utf8("价格提醒")}));
    EXPECT_EQ(w.pcAccount->currentIndex(), 0);
    EXPECT_EQ(w.actSysAbout->toolTip(), utf8("关于平台"));
    int aboutShown = 0;
    // The hook stands in for the real about box, so a trigger is counted instead of opening a
    // dialog that would wait for a click.
    w.Hooks.AboutBox = [&] { ++aboutShown; };
    w.menuBar()->actions().last()->trigger(); // the menu bar's caption-only twin of the about action
    EXPECT_EQ(aboutShown, 1);
    // Separators carry no icon and are skipped; any other chart toolbar action with a null icon
    // fails and is named by its object name.
    for (QAction* a : w.tbChart->actions()) {
        if (a->isSeparator()) continue;
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    EXPECT_EQ(w.actChart_GannFan->toolTip(), utf8("江恩角度线"));
    // Chart defaults: the bar style and the M30 period start checked, and the MN action carries
    // its period value in its data, compared as an integer.
    EXPECT_TRUE(w.actChart_StockBar->isChecked());
    EXPECT_TRUE(w.actChart_period_M30->isChecked());
    EXPECT_EQ(w.actChart_period_MN->data().toInt(), 43200);
    EXPECT_FALSE(w.actAccountRpt3->isVisible());
    // Custody menu visibility follows whether TradeHost5B is empty, so the check holds for either
    // setting of the distribution.
    EXPECT_EQ(w.mnuCustody->isVisible(), !s.dm->Distribution->TradeHost5B.empty());
    // The time pickers default to a whole day, 00:00:00 through 23:59:59, and the start date to
    // today.
    EXPECT_EQ(w.dtpStartTime->time(), QTime(0, 0, 0));
    EXPECT_EQ(w.dtpEndTime->time(), QTime(23, 59, 59));
    EXPECT_EQ(w.dtpStartDate->date(), QDate::currentDate());
    // The dealer's store has reference products: both quote tabs are shown.
    EXPECT_TRUE(w.ReferenceTabsShown());
    EXPECT_GT(w.RefRateGrid->DataRowCount(), 0);
    // Row 0 of the account grid holds the account id in column 0, as the AccountGrid test in the
    // grid tests also expects.
    EXPECT_EQ(w.AccountGrid->GetCell(0, 0), QStringLiteral("DEMO1"));

    // On a 1366 x 768 screen the account page shows its last row, the risk rate, without scrolling.
    w.resize(1366, 768);
    w.show();
    // Index 4 is 账户信息 in the tab order checked above.
    w.pcAccount->setCurrentIndex(4);
    // Lets the resize and the page switch lay out before row positions and the viewport height are
    // measured.
    QCoreApplication::processEvents();
    // The last row's bottom edge, its viewport position plus its height, must not pass the
    // viewport height: a row at 180 with height 20 needs a viewport of at least 200.
    const int lastRow = w.AccountGrid->DataRowCount() - 1;
    EXPECT_LE(w.AccountGrid->rowViewportPosition(lastRow) + w.AccountGrid->rowHeight(lastRow),
              w.AccountGrid->viewport()->height());
}

// One signed-in session serves both rounds; bCanTrade changes before each new window is built,
// first with the right (1), then without it (0).
TEST(MainWindow, withoutTheTradeRightNoTradeActionOrDoubleClickWorks)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    for (int right : {1, 0}) {
        s.dm->Customer->bCanTrade = right;
        ui::TfrmExplorer w(*s.dm);
        int opened = 0;
        // Both dialog hooks bump one counter, so with the right the double-click and actTrade_New
        // give 2, and without it neither attempt reaches a hook and the count stays 0.
        w.Hooks.OrderDialog = [&](const std::string&, ui::TTradeType, ui::ExplorerHooks::OrderPage) { ++opened; };
        w.Hooks.CloseDialog = [&](const std::string&) { ++opened; };
        for (QAction* a : {w.actTrade_New, w.actTrade_New2, w.actTradePend_New, w.actTradePend_New2,
                           w.actTrade_Close, w.actTrade_CloseALL, w.actTrade_Sell, w.actTrade_Buy,
                           w.actTrade_StopLimitDel})
            EXPECT_EQ(a->isEnabled(), right == 1) << a->objectName().toStdString();
        // Column 2 of row 0 is the bid cell, which the rate grid turns into a trade request.
        w.RateGrid->CellDoubleClicked(w.RateGrid->Model().index(0, 2));
        w.actTrade_New->trigger();
        EXPECT_EQ(opened, right == 1 ? 2 : 0) << "bCanTrade " << right;
    }
}

TEST(MainWindow, withoutReferenceProductsTheQuoteTabsAreHidden)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    auto& products = *s.dm->Products;
    // Walking from the end keeps the indices still to be visited valid when Delete shifts later
    // items; each product with Seq 1000 or more is removed, and the window then finds no reference
    // products.
    for (int i = products.Count() - 1; i >= 0; --i)
        if (products.Items(i)->Seq >= 1000) products.Delete(i);
    // Raised after all deletions and before the window is built, so the window starts from the
    // shortened list.
    products.SymbolsChanged();
    ui::TfrmExplorer w(*s.dm);
    w.show();
    EXPECT_FALSE(w.ReferenceTabsShown());
    // With the reference tab unused, the tab bar itself is hidden and the trading page stays
    // current, while its grid still has rows.
    EXPECT_FALSE(w.pcQuotes->tabBar()->isVisible());
    EXPECT_EQ(w.pcQuotes->currentIndex(), 0);
    EXPECT_GT(w.RateGrid->DataRowCount(), 0);
}

TEST(MainWindow, dealerTicksReachTheRateGridAfterTheIdleStep)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ui::TfrmExplorer w(*s.dm);
    w.show();
    const std::string symbol = w.RateGrid->Rows().at(0).Symbol;
    // Column 2 is the bid; no tick reaches the grid until IdleTimerTimer runs.
    EXPECT_EQ(w.RateGrid->GetCell(2, 0), QString()); // nothing flows before the idle step
    w.IdleTimerTimer();
    // The idle step stops its own timer, so it runs once.
    EXPECT_FALSE(w.IdleTimer.isActive());
    // The four lists, the window and the price alerts opened by the idle step.
    EXPECT_EQ(s.dm->Ticks->ObserverCount(), 6);
    int ticked = -1;
    // Polls until any row shows a bid; the comma expression stores that row in ticked before
    // returning true.
    ASSERT_TRUE(test::waitFor([&] {
        for (int r = 0; r < w.RateGrid->DataRowCount(); ++r)
            if (!w.RateGrid->GetCell(2, r).isEmpty()) return ticked = r, true;
        return false;
    }, 10000));
    const auto& row = w.RateGrid->Rows().at(static_cast<std::size_t>(ticked));
    // Right after a tick the row's Highlight is above 500, and the bid's font is the up colour
    // when Trend is 1 or more, the down colour otherwise.
    EXPECT_GT(row.Highlight, 500);
    const QColor font = w.RateGrid->CellStyle(2, ticked).font;
    EXPECT_EQ(font, row.Trend >= 1 ? w.RateGrid->FlickerUpColor : w.RateGrid->FlickerDownColor);
    (void)symbol;
}

TEST(MainWindow, accountLineTurnsRedBelowForceSellPlusTwenty)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    // Account_ForceSell 70 puts the red threshold at 90 per cent, force sell plus twenty.
    setParam(*s.dm->SysParams, "Account_ForceSell", "70");
    ui::TfrmExplorer w(*s.dm);
    auto& c = *s.dm->Customer;
    const struct {
        double equity, used;
        bool red;
    } cases[] = {{850, 1000, true}, {900, 1000, false}, {5000, 0, false}, {500, 1000, true}};
    for (const auto& k : cases) {
        c.Equity = k.equity;
        c.usedMrg = k.used;
        w.RebuildAccountLine();
        const QString line = w.lblAccount->text();
        EXPECT_EQ(line.startsWith(QStringLiteral("<font color=\"#FF0000\">")), k.red) << line.toStdString();
    }
    // The balance gets thousands separators and two decimals, 1234567.891 showing as 1,234,567.89,
    // and the id is HTML-escaped because the line is HTML; equity 500 and used 1000 from the last
    // case keep it red at 50.00%.
    c.Balance = 1234567.891;
    c.CustId = "A<b>&";
    w.RebuildAccountLine();
    EXPECT_TRUE(w.lblAccount->text().startsWith(utf8("<font color=\"#FF0000\">账户 <B>A&lt;b&gt;&amp;</B>&nbsp;&nbsp;&nbsp;&nbsp;余额 "
                                                     "<B>1,234,567.89</B>")))
        << w.lblAccount->text().toStdString();
    EXPECT_TRUE(w.lblAccount->text().endsWith(utf8("风险率 <B>50.00%</B></font>")));
}

TEST(MainWindow, orderPositionProfitColoursAndCloseAllThroughTheDealer)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    // BatchCloseAll is set before the window is built, and the close-all action is then visible.
    s.dm->BatchCloseAll = true;
    ui::TfrmExplorer w(*s.dm);
    w.IdleTimerTimer();
    EXPECT_TRUE(w.actTrade_CloseALL->isVisible());
    const model::TProductItem* product = nullptr;
    // Takes the first product that is active (State 1), on the trading board (Seq under 1000) and
    // has bCanOpen set.
    for (int i = 0; i < s.dm->Products->Count() && !product; ++i) {
        const auto* p = s.dm->Products->Items(i);
        if (p->State == 1 && p->Seq < 1000 && p->bCanOpen != 0) product = p;
    }
    ASSERT_NE(product, nullptr);
    // Waits for a first bid, so the bill is built after the product has a live price.
    ASSERT_TRUE(test::waitFor([&] { return product->Bid > 0; }, 10000));
    model::TNewBillInput input;
    input.Quantity = 1;
    model::TCustBillItem bill;
    model::BuildNewBill(*product, *s.dm->Customer, input, bill);
    std::string msg;
    ASSERT_TRUE(s.dm->Trading->SendNewOrder(bill, msg)) << msg;
    ASSERT_TRUE(test::waitFor([&] { return !w.OrderGrid->GetCell(0, 0).isEmpty(); }, 10000));
    // The new row becomes the selection: the selected bill is the list's first.
    EXPECT_EQ(w.SelectedBillId(), s.dm->Bills->Items(0)->BillId);
    // Ticks recompute the profit; the cell's colour follows its sign.
    ASSERT_TRUE(test::waitFor([&] { return w.OrderGrid->GetCell(9, 0) != QStringLiteral("0.00"); }, 10000));
    const QString profit = w.OrderGrid->GetCell(9, 0);
    EXPECT_EQ(w.OrderGrid->CellStyle(9, 0).font,
              profit.contains(QLatin1Char('-')) ? w.OrderGrid->FlickerDownColor : w.OrderGrid->FlickerUpColor);
    EXPECT_FALSE(w.lblAccount->text().isEmpty());

    // Close-all goes to the dealer; the wait ends only once the bill list is empty and the grid
    // has cleared its first row.
    w.actTrade_CloseALL->trigger();
    EXPECT_TRUE(test::waitFor([&] { return s.dm->Bills->Count() == 0 && w.OrderGrid->GetCell(0, 0).isEmpty(); },
                              10000));
}

TEST(MainWindow, fundPagesFollowTheDistributionRules)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ui::TfrmExplorer w(*s.dm);
    std::vector<std::string> opened;
    // Each hook records its route with its URL, so every case checks both which way a fund page
    // opens and the exact address it is given.
    w.Hooks.FundDialog = [&](const std::string& u) { opened.push_back("dialog " + u); };
    w.Hooks.OpenInBrowser = [&](const std::string& u) { opened.push_back("browser " + u); };
    w.Hooks.OpenWithSystem = [&](const std::string& u) { opened.push_back("system " + u); };
    auto& c = *s.dm->Customer;
    auto& d = *s.dm->Distribution;
    c.CustId = "live7";
    // A transfer needs itype 1 and bCanFund 1; then CustPayType 0 opens the dialog with the raw
    // URL, 1 the browser and 5 the system handler, both with %s replaced by the id in upper case,
    // live7 becoming LIVE7.
    const struct {
        int itype, canFund, payType;
        const char* expect;
    } transfer[] = {
        {1, 1, 0, "dialog pay/%s"}, {1, 1, 1, "browser pay/LIVE7"}, {1, 1, 5, "system pay/LIVE7"},
        {0, 1, 1, nullptr},         {1, 0, 1, nullptr},
    };
    d.CustPayUrl = "pay/%s";
    for (const auto& k : transfer) {
        opened.clear();
        c.itype = k.itype;
        c.bCanFund = k.canFund;
        d.CustPayType = k.payType;
        w.BankTransfer();
        EXPECT_EQ(opened, k.expect ? std::vector<std::string>{k.expect} : std::vector<std::string>{});
    }
    // Back to a fundable customer, so the custody cases differ only in the host fields.
    c.itype = 1;
    c.bCanFund = 1;
    d.TradeHost5B = "bank/%s";
    // Custody routes by TradeHost4B and TradeHost5: empty with 2 opens the system handler with the
    // raw URL, 0 with 1 the dialog, 1 with empty or empty with 1 the browser with the id filled
    // in, and 7 with 7 opens nothing.
    const struct {
        const char *host4b, *host5, *expect;
    } custody[] = {{"", "2", "system bank/%s"}, {"0", "1", "dialog bank/%s"}, {"1", "", "browser bank/LIVE7"},
                   {"", "1", "browser bank/LIVE7"}, {"7", "7", nullptr}};
    for (const auto& k : custody) {
        opened.clear();
        d.TradeHost4B = k.host4b;
        d.TradeHost5 = k.host5;
        w.BankCustody();
        EXPECT_EQ(opened, k.expect ? std::vector<std::string>{k.expect} : std::vector<std::string>{});
    }
}

TEST(MainWindow, closingAsksButTheServersLogoutEndsWithoutTheQuestion)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    // Records message boxes instead of showing them; their answers are queued with answerNext.
    test::MessageBoxRecorder boxes;
    // The question names the application title, which the login window takes from the distribution.
    s.dm->Distribution->SoftName = "Hualan Trader";
    { ui::TfrmLoginX login(*s.dm); }
    ui::TfrmExplorer w(*s.dm);
    w.show();
    // Answering no refuses the close: one box, captioned 询问, appears and the window stays visible.
    boxes.answerNext(false);
    w.close();
    // The display name is application-wide; it is reset right after the close, so later tests do
    // not see the one the login window set.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zepora Trade System"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, utf8("询问"));
    EXPECT_EQ(boxes.lastText(), utf8("你确定退出 Hualan Trader ?"));
    EXPECT_TRUE(w.isVisible());

    // A local loop waits for the Terminate hook; its exit code 7 tells the hook apart from the
    // deadline's -1.
    QEventLoop loop;
    w.Hooks.Terminate = [&] { loop.exit(7); };
    QTimer::singleShot(10000, &loop, [&] { loop.exit(-1); }); // deadline only
    // Push code 108 with no payload is the logout the test name refers to; the program must reach
    // Terminate without another box.
    s.dm->Trading->HandlePush(108, nullptr, 0);
    EXPECT_EQ(loop.exec(), 7);
    // After the termination, closing needs no answer: the window hides and the box count stays 1.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// Up and Down belong to the widget that has the focus: they move through the quote grid's rows and step
// the history dates, instead of zooming the chart from anywhere in the window.
TEST(MainWindow, arrowKeysReachTheFocusedWidget)
{
    // Unlike the other tests this one does not sign in: the controller comes from a terminal home
    // and gets three products by hand, enough rows for Up and Down to move between.
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    for (const char* symbol : {"XAUUSD", "EURUSD", "GBPUSD"}) {
        auto* p = dm->Products->Add();
        p->Symbol = p->sName = symbol;
        p->State = 1;
        p->Digit = 2;
    }
    ui::TfrmExplorer w(*dm);
    int zooms = 0;
    // Both zoom actions are counted, so an arrow key that reached the chart zoom would show as a
    // non-zero count.
    for (QAction* a : {w.actChart_Zoomin, w.actChart_Zoomout})
        QObject::connect(a, &QAction::triggered, [&zooms] { ++zooms; });
    w.show();
    // Activating the window and waiting for it makes key clicks go through normal focus handling.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.RateGrid->setFocus();
    ASSERT_EQ(w.RateGrid->currentIndex().row(), 0);
    QTest::keyClick(w.RateGrid, Qt::Key_Down);
    EXPECT_EQ(w.RateGrid->currentIndex().row(), 1);
    QTest::keyClick(w.RateGrid, Qt::Key_Up);
    EXPECT_EQ(w.RateGrid->currentIndex().row(), 0);
    auto* start = w.findChild<QDateEdit*>(QStringLiteral("dtpStartDate"));
    ASSERT_NE(start, nullptr);
    // Page 2 is 交易记录 in the tab order checked earlier; the start date edit is found by its object
    // name.
    w.pcAccount->setCurrentIndex(2);
    start->setFocus();
    const QDate before = start->date();
    QTest::keyClick(start, Qt::Key_Up);
    // Up steps the date edit's current section, so the date moves while the zoom count stays 0.
    EXPECT_NE(start->date(), before);
    EXPECT_EQ(zooms, 0);
}
