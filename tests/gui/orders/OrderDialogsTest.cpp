// The order dialogs against a real zepora-dealer: market and pending orders through to their pushed
// results, a refused order, level checks that keep an order from being sent, the quantity list, a partial
// close, stop/limit changes and a pending order changed and deleted. Each page is grabbed to PNG.
#include "model/OrderRules.h"
#include "model/BillRequests.h"
#include "support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/common/Screenshot.h"
#include "ui/orders/OrderDialogs.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/PriceSpinEdit.h"
#include "ui/orders/TfrmOrderNewDlg.h"
#include "ui/orders/TfrmOrderPendDlg.h"
#include "ui/orders/TfrmOrderSellDlg.h"
#include "ui/workspace/TLumOrderGridS.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <cmath>
#include <stdexcept>

using namespace zepora;

namespace {

// A signed-in session with the explorer window on top; start() must succeed before product() or
// positions() are used, and s.why carries the reason when it does not.
struct Session : test::SignedIn {
    std::unique_ptr<ui::TfrmExplorer> window;

    bool start()
    {
        if (!SignedIn::start()) return false;
        // The window is built only after the base start succeeds because it binds to *dm; a failed
        // start returns false with window still empty.
        window = std::make_unique<ui::TfrmExplorer>(*dm);
        window->IdleTimerTimer(); // observers, quotes and pushes on
        return true;
    }
    // Returns nullptr when the symbol is unknown or when no two-sided quote arrives within 10 s;
    // callers ASSERT_NE on the result, so either case ends the test.
    model::TProductItem* product(const char* symbol)
    {
        auto* p = dm->Products->ProductBySymbol(symbol);
        // An unknown symbol skips the wait and falls through to return the null pointer.
        if (p && !test::waitFor([&] { return p->Bid > 0 && p->Ask > 0; }, 10000)) return nullptr;
        return p;
    }
    // Bills fills from the dealer's pushes, so callers poll this count with waitFor rather than
    // reading it once.
    int positions() const { return dm->Bills->Count(); }
};

// Writes <name>.png under order-shots in the current directory, creating the folder if missing; a
// failed grab is a non-fatal expectation carrying the error text, so the test goes on.
void shot(QWidget* w, const char* name)
{
    const QString dir = QDir::current().filePath(QStringLiteral("order-shots"));
    QDir().mkpath(dir);
    QString error;
    EXPECT_TRUE(ui::GrabToPng(w, dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"), &error))
        << error.toStdString();
}

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Polls up to 15 s for the stacked widget to show the page; false on timeout.
bool waitPage(QStackedWidget* pages, QWidget* page)
{
    return test::waitFor([&] { return pages->currentWidget() == page; }, 15000);
}

// findText needs an exact match of the displayed text, such as "5,000" with its separator; on a
// miss the assertion fails and the selection stays unchanged.
void selectQty(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
}

} // namespace

TEST(OrderDialogs, marketBuyReachesTheSuccessPageAndTheGridThenAPartialCloseOfThreeOfFiveLots)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why);
    auto* p = s.product("USDCNY");
    ASSERT_NE(p, nullptr);
    // An empty QtyList makes the dialog fall back to its own quantity list, which holds "0.5".
    s.dm->Company->QtyList.clear();
    ui::TfrmOrderNewDlg dlg(s.dm.get());
    // The symbol is given in lower case; the success text below still names the product, so the
    // lookup does not depend on case.
    dlg.PrepareMarketOrder("usdcny", true);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), u("订单"));
    EXPECT_EQ(dlg.lblTradeType->text(), u("市价订单"));
    EXPECT_TRUE(dlg.rbBuy0->isChecked());
    EXPECT_EQ(dlg.Label20->text(), QStringLiteral("DEMO1"));
    selectQty(dlg.cmbQty, QStringLiteral("0.5"));
    // 0.5 lots x UnitSize 100000 = 50000.
    EXPECT_EQ(dlg.edtAmount->text(), QStringLiteral("50000"));
    shot(&dlg, "new-market");
    dlg.btnOK->click();
    EXPECT_EQ(dlg.PageControl1->currentWidget(), dlg.Result.tbsWaiting);
    EXPECT_FALSE(dlg.close()); // not from the title bar while waiting
    shot(&dlg, "new-waiting");
    // On timeout the failure prints Label27, the page's refusal text.
    ASSERT_TRUE(waitPage(dlg.PageControl1, dlg.Result.tbsOK)) << dlg.Result.Label27->text().toStdString();
    ASSERT_TRUE(test::waitFor([&] { return s.positions() == 1; }, 10000));
    const auto* bill = s.dm->Bills->Items(0);
    // Quantities are stored in tenths of a lot: 0.5 / 0.1 = 5.
    EXPECT_EQ(bill->Qty, 5);
    // The expected text takes the id and open price from the bill itself, so the check holds
    // whatever the market price was.
    EXPECT_EQ(dlg.Result.Label26->text(), u("市价订单 #%1 \n\n买入 0.50 美元人民币 \n\n于价位: %2 成功")
                                               .arg(QString::fromStdString(bill->BillId),
                                                    QString::fromStdString(ui::GeneralNumber(bill->OpenPrice))));
    shot(&dlg, "new-success");
    // A non-empty first cell shows the new position also reached the main window's order grid.
    ASSERT_TRUE(test::waitFor([&] { return !s.window->OrderGrid->GetCell(0, 0).isEmpty(); }, 10000));
    dlg.Result.RzButton5->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    ui::TfrmOrderSellDlg close(s.dm.get());
    ASSERT_TRUE(close.PrepareClose(bill->BillId, 0));
    close.show();
    EXPECT_EQ(close.windowTitle(), QStringLiteral("Order # %1").arg(QString::fromStdString(bill->BillId)));
    // The close list offers one entry per tenth the position holds (5 -> 0.1 to 0.5) and defaults
    // to closing all of it.
    EXPECT_EQ(ui::ComboItems(close.cmbQty), (QStringList{"0.1", "0.2", "0.3", "0.4", "0.5"}));
    EXPECT_EQ(close.cmbQty->currentText(), QStringLiteral("0.5"));
    EXPECT_EQ(close.cmbBS->currentText(), u("买入"));
    shot(&close, "close-close");
    selectQty(close.cmbQty, QStringLiteral("0.3"));
    close.btnOK->click();
    // 0.3 lots becomes Qty 3; the close is a CT order with RefBillId pointing at the position
    // being closed.
    EXPECT_EQ(close.CloseOrder().Qty, 3);
    EXPECT_EQ(close.CloseOrder().itype, 0);
    EXPECT_EQ(close.CloseOrder().stype, "CT");
    EXPECT_EQ(close.CloseOrder().RefBillId, bill->BillId);
    ASSERT_TRUE(waitPage(close.PageControl1, close.Result.tbsOK)) << close.Result.Label27->text().toStdString();
    EXPECT_TRUE(close.Result.Label26->text().contains(u("\n\n平仓 0.30 于价位 "))) << close.Result.Label26->text().toStdString();
    shot(&close, "close-success");
    // The bill is looked up again on each poll; 5 - 3 = 2 tenths must remain open once the close
    // is pushed back.
    ASSERT_TRUE(test::waitFor([&] {
        model::TCustBillItem* b = nullptr;
        int i = 0;
        return s.dm->Bills->FindBill(bill->BillId, b, i) && b->Qty - b->CloseQty == 2;
    }, 10000));
}

TEST(OrderDialogs, aRefusedOrderShowsItsMessageAndOkReturnsWithInputsKept)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ASSERT_NE(s.product("USDCNY"), nullptr);
    // With LotFactor 0.1 the 50000 entry appears as "5,000" in the list.
    s.dm->Company->QtyList = "1;50000"; // a tenth of it is far beyond the account's margin
    ui::TfrmOrderNewDlg dlg(s.dm.get());
    dlg.PrepareMarketOrder("USDCNY", false);
    dlg.show();
    selectQty(dlg.cmbQty, QStringLiteral("5,000"));
    dlg.btnOK->click();
    ASSERT_TRUE(waitPage(dlg.PageControl1, dlg.Result.tbsFailed));
    EXPECT_EQ(dlg.Result.Label27->text(), u("交易保证金不足，交易失败."));
    EXPECT_EQ(s.positions(), 0);
    shot(&dlg, "new-failed");
    // Leaving the failed page returns to the market page with side and quantity as they were
    // entered.
    dlg.Result.RzButton6->click();
    EXPECT_EQ(dlg.PageControl1->currentWidget(), dlg.tbsMO);
    EXPECT_EQ(dlg.cmbQty->currentText(), QStringLiteral("5,000"));
    EXPECT_TRUE(dlg.rbSell0->isChecked());
}

TEST(OrderDialogs, aTakeProfitOnItsBoundPassesAndAHundredthOfAPipBeyondIsNotSent)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why);
    auto* p = s.product("EURUSD");
    ASSERT_NE(p, nullptr);
    ui::TfrmOrderNewDlg dlg(s.dm.get());
    dlg.PrepareMarketOrder("EURUSD", false);
    dlg.show();
    // Checking the box fills the field with its bound, which the next line checks against Upper().
    dlg.chbLimit->setChecked(true);
    // The bound is Ask - LimitPips x dUnit; more decimals let the field hold a hundredth of a pip.
    EXPECT_NEAR(dlg.edtLimit->value(), dlg.edtLimit->Upper(), 1e-9);
    dlg.edtLimit->setDecimals(8);
    // One hundredth of dUnit past the bound: the check refuses it, raises the alarm and keeps the
    // market page.
    dlg.edtLimit->setValue(p->Ask - p->LimitPips * p->dUnit + p->dUnit / 100);
    dlg.btnOK->click();
    EXPECT_TRUE(dlg.edtLimit->Alarm());
    EXPECT_EQ(dlg.PageControl1->currentWidget(), dlg.tbsMO);
    shot(&dlg, "new-market-red-limit");
    dlg.edtLimit->setValue(p->Ask - p->LimitPips * p->dUnit);
    dlg.btnOK->click();
    EXPECT_FALSE(dlg.edtLimit->Alarm());
    EXPECT_EQ(dlg.PageControl1->currentWidget(), dlg.Result.tbsWaiting);
    // Once sent, either outcome is accepted, since the dealer may refuse as the price moves on.
    EXPECT_TRUE(waitPage(dlg.PageControl1, dlg.Result.tbsOK) || dlg.PageControl1->currentWidget() == dlg.Result.tbsFailed);
}

TEST(OrderDialogs, lotFactorTenthListAndAPendingBuyAboveTheAskIsAStopEntry)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why);
    auto* p = s.product("EURUSD");
    ASSERT_NE(p, nullptr);
    s.dm->Company->QtyList.clear();
    ui::TfrmOrderNewDlg dlg(s.dm.get());
    // The factor is read before any Prepare call; the list is filled on construction.
    EXPECT_DOUBLE_EQ(dlg.LotFactor(), 0.1);
    const QStringList items = ui::ComboItems(dlg.cmbQty);
    // With the default list there are 22 entries from "0.1" to "10", with "1.0" at index 9.
    ASSERT_EQ(items.size(), 22);
    EXPECT_EQ(items.front(), QStringLiteral("0.1"));
    EXPECT_EQ(items[9], QStringLiteral("1.0"));
    EXPECT_EQ(items.back(), QStringLiteral("10"));
    EXPECT_EQ(dlg.cmbQty->currentIndex(), 0); // DefaultQty 1 x 0.1
    dlg.PreparePendingOrder("EURUSD", true);
    dlg.show();
    EXPECT_EQ(dlg.lblTradeType->text(), dlg.cmbType->itemText(1)); // the language file words it
    selectQty(dlg.cmbQty2, QStringLiteral("0.3"));
    // Switching to buy selects the stop kind; the entry goes above the ask.
    dlg.rbSell->click();
    // Clicking sell first makes the buy click a real change, so its handler runs and picks the
    // entry kind.
    dlg.rbBuy->click();
    EXPECT_EQ(dlg.cmbPendType->currentIndex(), 1);
    // 50 units above the ask puts a buy entry on the stop side.
    dlg.edtStopLimit->setValue(p->Ask + 50 * p->dUnit);
    shot(&dlg, "new-pending");
    dlg.RzButton1->click();
    // ES with State 2 is the pending stop entry; 0.3 lots is Qty 3.
    EXPECT_EQ(dlg.Order().stype, "ES");
    EXPECT_EQ(dlg.Order().Qty, 3);
    EXPECT_EQ(dlg.Order().State, 2);
    ASSERT_TRUE(waitPage(dlg.PageControl1, dlg.Result.tbsOK)) << dlg.Result.Label27->text().toStdString();
    EXPECT_TRUE(dlg.Result.Label26->text().startsWith(u("预约订单 #"))) << dlg.Result.Label26->text().toStdString();
    EXPECT_TRUE(test::waitFor([&] { return s.dm->Pending->Count() == 1; }, 10000));
}

TEST(OrderDialogs, pendingOrderLevelsFromItsEntryPriceThenChangeAndDelete)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why);
    auto* p = s.product("EURUSD");
    ASSERT_NE(p, nullptr);
    model::TNewBillInput in;
    in.Pending = true;
    in.Price = 1.3000;
    in.Lots = 5;
    model::TCustBillItem bill;
    // A buy pending at 1.3000 is built and sent without the dialog; the assertion checks it was
    // classed as a stop entry before it is sent.
    model::BuildNewBill(*p, *s.dm->Customer, in, bill);
    ASSERT_EQ(bill.stype, "ES");
    std::string msg;
    ASSERT_TRUE(s.dm->Trading->SendNewOrder(bill, msg)) << msg;
    ASSERT_TRUE(test::waitFor([&] { return s.dm->Pending->Count() == 1; }, 10000));
    const std::string id = s.dm->Pending->Items(0)->BillId;
    // Set after the order exists, so the dialog's stop bound comes from this value: 1.3000 - 30 x
    // 0.0001 = 1.2970.
    p->StopPips = 30;

    ui::TfrmOrderPendDlg notFound(s.dm.get());
    // An unknown bill id makes PreparePending throw rather than show an empty dialog.
    EXPECT_THROW(notFound.PreparePending("NO-SUCH-BILL"), std::runtime_error);

    ui::TfrmOrderPendDlg dlg(s.dm.get());
    dlg.PreparePending(id);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pending Order # %1").arg(QString::fromStdString(id)));
    EXPECT_EQ(dlg.cmbBS2->currentText(), u("买入止损"));
    EXPECT_EQ(dlg.edtCPrice2->text(), QStringLiteral("1.3000"));
    dlg.chbStop2->setChecked(true);
    EXPECT_EQ(dlg.edtStop2->text(), QStringLiteral("1.2970"));
    // 1.2971 lies inside the 30-pip distance, so OK flags it, the dialog stays open and the
    // order's Stop is not written (still 0).
    dlg.edtStop2->setValue(1.2971);
    dlg.btnOk2->click();
    EXPECT_TRUE(dlg.edtStop2->Alarm());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.PendingOrder()->Stop, 0);
    shot(&dlg, "pending-red-stop");
    dlg.edtStop2->setValue(1.2970);
    dlg.btnOk2->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The change counts only once the pushed pending order carries the new stop.
    ASSERT_TRUE(test::waitFor([&] {
        auto* o = s.dm->Pending->Count() ? s.dm->Pending->Items(0) : nullptr;
        return o && std::abs(o->Stop - 1.2970) < 1e-9;
    }, 10000));

    ui::TfrmOrderPendDlg del(s.dm.get());
    del.PreparePending(id);
    del.show();
    shot(&del, "pending-update");
    // RzButton1 on this dialog deletes the pending order; the list empties once the dealer
    // confirms.
    del.RzButton1->click();
    EXPECT_EQ(del.result(), QDialog::Accepted);
    EXPECT_TRUE(test::waitFor([&] { return s.dm->Pending->Count() == 0; }, 10000));
}

TEST(OrderDialogs, anUnchangedModifyClosesWithoutARequestAndALateResultReachesNobody)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why);
    auto* p = s.product("EURUSD");
    ASSERT_NE(p, nullptr);
    model::TNewBillInput in;
    in.Lots = 10;
    model::TCustBillItem bill;
    model::BuildNewBill(*p, *s.dm->Customer, in, bill);
    std::string msg;
    ASSERT_TRUE(s.dm->Trading->SendNewOrder(bill, msg)) << msg;
    ASSERT_TRUE(test::waitFor([&] { return s.positions() == 1; }, 10000));
    const std::string id = s.dm->Bills->Items(0)->BillId;

    ui::TfrmOrderSellDlg modify(s.dm.get());
    // Modify reports an unknown bill by returning false, unlike the pending dialog, which throws.
    EXPECT_FALSE(modify.PrepareModify("NO-SUCH-BILL"));
    ASSERT_TRUE(modify.PrepareModify(id));
    modify.show();
    EXPECT_EQ(modify.lblTradeType->text(), u("止损止盈"));
    modify.chbStop2->setChecked(true);
    EXPECT_NEAR(modify.edtStop2->value(), p->Bid - p->StopPips * 0.0001, 1e-9);
    shot(&modify, "close-modify");
    // With no level checked nothing differs from the position, so OK closes as Rejected and no
    // dialog is registered to receive a result.
    modify.chbStop2->setChecked(false);
    modify.btnOk2->click();
    EXPECT_EQ(modify.result(), QDialog::Rejected);
    EXPECT_EQ(s.dm->Trading->TradeDialog, nullptr);

    // A change that is accepted shows both levels in the list after the push.
    ui::TfrmOrderSellDlg change(s.dm.get());
    ASSERT_TRUE(change.PrepareModify(id));
    change.chbLimit2->setChecked(true);
    // Moves the preset limit 50 units further out so the request differs from the current
    // position.
    change.edtLimit2->setValue(change.edtLimit2->value() + 50 * p->dUnit);
    const double limit = change.edtLimit2->value();
    change.btnOk2->click();
    EXPECT_EQ(change.result(), QDialog::Accepted);
    EXPECT_TRUE(test::waitFor([&] { return s.dm->Bills->Count() == 1 && s.dm->Bills->Items(0)->Limit == limit; }, 10000));

    auto late = std::make_unique<ui::TfrmOrderNewDlg>(s.dm.get());
    // Preparing a market order registers the dialog as the one that receives trade results; done()
    // clears that.
    late->PrepareMarketOrder("EURUSD", true);
    EXPECT_EQ(s.dm->Trading->TradeDialog, late.get());
    late->done(QDialog::Rejected);
    EXPECT_EQ(s.dm->Trading->TradeDialog, nullptr);
    session::TTradeResult r;
    r.BillId = "LATE";
    r.Status = session::TTradeResult::kDone;
    const auto bytes = r.encode();
    // A result pushed after the dialog closed must not switch its page, so it stays on the order
    // page.
    s.dm->Trading->HandlePush(5302, bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(late->PageControl1->currentWidget(), late->tbsMO);
}

TEST(OrderDialogs, withDisablePendBillTheKindStaysMarketAndTheDialogsOpenFromTheHooks)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ASSERT_NE(s.product("EURUSD"), nullptr);
    model::TSYSParamItem* param = nullptr;
    // The parameter is reused if present, otherwise added, then switched on.
    if (!s.dm->SysParams->FindParam("DisablePendBill", param)) {
        param = s.dm->SysParams->Add();
        param->ParamId = "DisablePendBill";
    }
    param->ParamValue = "1";
    param->State = 1;
    ui::TfrmOrderNewDlg dlg(s.dm.get());
    dlg.PreparePendingOrder("EURUSD", true);
    // With pending bills disabled, a pending request falls back to the market kind and the kind
    // cannot be changed.
    EXPECT_EQ(dlg.cmbType->currentIndex(), 0);
    EXPECT_FALSE(dlg.cmbType->isEnabled());
    EXPECT_EQ(dlg.lblTradeType->text(), dlg.cmbType->itemText(0));

    // The main window's hooks open the dialogs; an unknown pending bill is reported, nothing is shown.
    test::MessageBoxRecorder boxes;
    // Installing the dialogs fills the window's hooks; an unknown pending id is reported in one
    // message box and opens nothing.
    ui::InstallOrderDialogs(s.window->Hooks, *s.dm, s.window.get());
    s.window->Hooks.PendingDialog("NO-SUCH-BILL");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("not Found Bill"));
    EXPECT_TRUE(s.window->Hooks.OrderDialog && s.window->Hooks.CloseDialog && s.window->Hooks.StopLimitDialog);
}

// The entry calls preset the side the way a click would: the stop field's bound and the entry kind
// follow the preset side at once, not only after the next tick.
TEST(OrderDialogs, aPresetSideActsAsIfClickedBeforeAnyTick)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why);
    auto* p = s.product("EURUSD");
    ASSERT_NE(p, nullptr);
    // Half a pip is the tolerance for field values that are rounded to the product's digits.
    const double halfPip = 0.5 * model::PipOfDigits(p->Digit);
    for (bool buy : {false, true}) {
        SCOPED_TRACE(buy ? "buy" : "sell");
        // Nothing below runs the event loop, so no tick refreshes the dialogs in between.
        ui::TfrmOrderNewDlg market(s.dm.get());
        market.PrepareMarketOrder("EURUSD", buy);
        bool isMinimum = false;
        // The bound is taken from the product for the preset side, so the field must already match
        // it without a tick in between.
        const double stopBound = p->StopLimitBound(!buy, true, isMinimum);
        market.chbStop->setChecked(true);
        EXPECT_NEAR(market.edtStop->value(), stopBound, halfPip);

        ui::TfrmOrderNewDlg pending(s.dm.get());
        pending.PreparePendingOrder("EURUSD", buy);
        // The preset side picks the kind at once: buy gives index 1 (stop), sell gives index 0.
        EXPECT_EQ(pending.cmbPendType->currentIndex(), buy ? 1 : 0);
        if (buy) {
            // For a buy the entry field starts HangPips below the ask.
            EXPECT_NEAR(pending.edtStopLimit->value(), p->Ask - p->HangPips * model::PipOfDigits(p->Digit), halfPip);
        }
    }
}
