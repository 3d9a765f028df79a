// The order dialogs on a session filled by hand and a scripted trading server: a product push while
// every dialog is open, typed levels no field can hold, a pending dialog that waits for its answer, and
// the market order on a product that cannot be traded.
#include "core/Gbk.h"
#include "serial/TSerializer.h"
#include "session/TradeMessages.h"
#include "support/GuiHarness.h"
#include "support/TestFrameServer.h"
#include "support/WaitFor.h"
#include "ui/orders/PriceSpinEdit.h"
#include "ui/orders/TfrmOrderNewDlg.h"
#include "ui/orders/TfrmOrderPendDlg.h"
#include "ui/orders/TfrmOrderSellDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <map>

using namespace zepora;
using core::Bytes;

namespace {

void fillProduct(model::TProductItem& p, const char* symbol, const char* name, int state, double bid)
{
    p.Symbol = p.DSymbol = symbol;
    p.sName = core::Utf8ToGbk(name);
    p.State = state;
    p.Digit = 2;
    p.dUnit = 0.01;
    p.DAmount = 100;
    p.StopPips = p.LimitPips = 50;
    p.HangPips = 20;
    p.itype = 1;
    p.Bid = bid;
    p.Ask = bid + 0.5;
    p.Rate = p.MRate = 1;
}

Bytes productRecords(double bid)
{
    Bytes out;
    model::TProductItem gold, oil;
    fillProduct(gold, "XAUUSD", "黄金", 1, bid);
    fillProduct(oil, "OILX", "原油", 0, 80);
    serial::encodeRecord(gold, out);
    serial::encodeRecord(oil, out);
    return out;
}

model::TTickRec tick(const char* symbol, double bid)
{
    model::TTickRec t;
    t.SetSymbol(symbol);
    t.Bid = bid;
    t.Ask = bid + 0.5;
    t.Flag = 1;
    return t;
}

// A controller with an account, gold (tradable) and oil (not), a buy position B1 and a buy stop entry
// P1 on gold, the lists observing ticks; a scripted server answers what `answers` holds.
struct HandSession {
    test::TerminalHome home;
    std::unique_ptr<session::TAppDM> dm = home.makeController();
    test::TestFrameServer server;
    std::map<std::int16_t, int> requests;
    std::map<std::int16_t, Bytes> answers; // command -> answer body after the tag (command and payload)

    HandSession()
    {
        auto& c = *dm->Customer;
        c.CustId = "DEMO1";
        c.UnitSize = 100000;
        c.Leverage = 100;
        c.DefaultQty = 1;
        c.bCanTrade = 1;
        const Bytes products = productRecords(16950);
        dm->Products->ReadFromBuf(products.data(), static_cast<int>(products.size()), true);
        for (auto* list : {dm->Bills.get(), dm->Pending.get()}) {
            auto& b = *list->AddBill(list == dm->Bills.get() ? "B1" : "P1");
            b.Symbol = "XAUUSD";
            b.itype = 1;
            b.Qty = 5;
            b.Amount = 500;
            b.UnitSize = 100;
            b.OpenPrice = list == dm->Bills.get() ? 16900 : 17000;
            b.stype = list == dm->Bills.get() ? "MO" : "ES";
            b.State = list == dm->Bills.get() ? 1 : 2;
        }
        dm->Ticks->RegisterProducts(*dm->Products);
        dm->RegisterTickObservers();
        dm->Ticks->Active = true; // ticks are handed in by the test, no quote link
    }

    bool connect()
    {
        if (!server.listen()) return false;
        server.setAnswerer([this](const Bytes& body) -> std::vector<Bytes> {
            const auto command = core::getLE16(body.data() + 4);
            ++requests[command];
            const auto it = answers.find(command);
            if (it == answers.end()) return {};
            return {body.substr(0, 4) + it->second};
        });
        dm->Config->ZEP_Host = "127.0.0.1";
        dm->Config->Trade_Port = server.port();
        dm->Trading->Timeout = 2000;
        dm->Trading->SetActive(true);
        return dm->Trading->IsActive();
    }
};

Bytes doneAnswer()
{
    Bytes out;
    core::putLE16(out, 101);
    return out + session::TTradeResult{"P1", 0, session::TTradeResult::kDone, 0}.encode();
}

} // namespace

// The server replaces the product list (every item freed) while all five dialogs are open; the ticks
// that follow must reach the new products through every dialog, and nothing may read a freed one.
TEST(OrderDialogsScripted, aProductPushWhileEveryDialogIsOpenThenTicks)
{
    HandSession s;
    ASSERT_TRUE(s.home.ok()) << s.home.error();
    ui::TfrmOrderNewDlg market(s.dm.get()), entry(s.dm.get());
    ui::TfrmOrderSellDlg close(s.dm.get()), modify(s.dm.get());
    ui::TfrmOrderPendDlg pending(s.dm.get());
    market.PrepareMarketOrder("XAUUSD", true);
    entry.PreparePendingOrder("XAUUSD", false);
    ASSERT_TRUE(close.PrepareClose("B1", 0));
    ASSERT_TRUE(modify.PrepareModify("B1"));
    pending.PreparePending("P1");
    const std::vector<ui::TfrmBaseDlgEx*> dialogs = {&market, &entry, &close, &modify, &pending};
    for (auto* d : dialogs) d->show();
    ASSERT_TRUE(test::waitFor([&] {
        return std::all_of(dialogs.begin(), dialogs.end(), [](auto* d) { return d->PriceUpdatesOn(); });
    }, 5000));

    const Bytes pushed = productRecords(16950);
    s.dm->Trading->HandlePush(2012, pushed.data(), static_cast<int>(pushed.size()));
    ASSERT_EQ(s.dm->Products->Count(), 2);
    for (const double bid : {16960.0, 16970.25}) {
        s.dm->Ticks->OnTick(tick("XAUUSD", bid));
        s.dm->Ticks->OnTick(tick("OILX", 81));
    }
    EXPECT_EQ(market.lblBuy0->text(), QStringLiteral("16970.75"));
    EXPECT_EQ(entry.lblSell->text(), QStringLiteral("16970.25"));
    EXPECT_EQ(close.edtCPrice->text(), QStringLiteral("16,970.25")); // a buy closes at the bid
    EXPECT_EQ(modify.edtCPrice2->text(), QStringLiteral("16,970.25"));
    market.BuildOrder();
    EXPECT_EQ(market.Order().OpenPrice, 16970.75);
    EXPECT_TRUE(market.CheckOrder());
    modify.chbStop2->setChecked(true);
    EXPECT_DOUBLE_EQ(modify.edtStop2->value(), 16970.25 - 0.5);
    EXPECT_TRUE(modify.CheckStopLimit());
    pending.chbStop2->setChecked(true);
    EXPECT_TRUE(pending.CheckPendingLevels());
    for (auto* d : dialogs) d->done(QDialog::Rejected);
}

// A buy limit entry of -1 is refused: the field holds nothing below 0, the entry of 0 turns red and no
// order leaves the terminal. (The checks behind it refuse such levels whatever the field holds.)
TEST(OrderDialogsScripted, aLevelNoFieldCanHoldIsRefusedAndNotSent)
{
    HandSession s;
    ASSERT_TRUE(s.connect());
    ui::TfrmOrderNewDlg dlg(s.dm.get());
    for (auto* field : {dlg.edtStop, dlg.edtLimit, dlg.edtStopLimit, dlg.edtStop2, dlg.edtLimit2}) {
        EXPECT_EQ(field->minimum(), 0);
        EXPECT_EQ(field->maximum(), 10000000);
    }
    dlg.PreparePendingOrder("XAUUSD", true);
    dlg.show();
    dlg.edtStopLimit->setValue(-1);
    EXPECT_EQ(dlg.edtStopLimit->value(), 0);
    dlg.RzButton1->click();
    EXPECT_TRUE(dlg.edtStopLimit->Alarm());
    EXPECT_EQ(dlg.PageControl1->currentWidget(), dlg.tbsPend);
    dlg.edtStopLimit->setValue(16900); // a valid limit entry below the ask is posted
    dlg.RzButton1->click();
    EXPECT_FALSE(dlg.edtStopLimit->Alarm());
    EXPECT_EQ(dlg.PageControl1->currentWidget(), dlg.Result.tbsWaiting);
    ASSERT_TRUE(test::waitFor([&] { return s.requests[5301] == 1; }));
    EXPECT_EQ(dlg.Order().stype, "EL");
}

// While a change waits for its answer, neither a second change nor a deletion can start, and the
// dialog does not close; everything comes back once the answer is in.
TEST(OrderDialogsScripted, thePendingDialogAcceptsNothingWhileItWaits)
{
    HandSession s;
    ASSERT_TRUE(s.connect());
    s.answers[5205] = s.answers[5203] = doneAnswer();
    s.server.setHold([](const Bytes& body) { return core::getLE16(body.data() + 4) == 5205; });
    ui::TfrmOrderPendDlg dlg(s.dm.get());
    dlg.PreparePending("P1");
    dlg.show();
    bool checked = false;
    QTimer::singleShot(0, &dlg, [&] {
        ASSERT_TRUE(test::waitFor([&] { return s.server.heldCount() == 1; }));
        for (auto* b : {dlg.btnOk2, dlg.RzButton1, dlg.RzButton3}) EXPECT_FALSE(b->isEnabled());
        QTest::mouseClick(dlg.RzButton1, Qt::LeftButton);
        QTest::mouseClick(dlg.btnOk2, Qt::LeftButton);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.close());
        EXPECT_TRUE(dlg.isVisible());
        checked = true;
        s.server.releaseHeld();
    });
    dlg.btnOk2->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(s.requests[5205], 1);
    EXPECT_EQ(s.requests[5203], 0);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    for (auto* b : {dlg.btnOk2, dlg.RzButton1, dlg.RzButton3}) EXPECT_TRUE(b->isEnabled());
}

// 市价订单 on a product that cannot be traded opens on the first tradable product; without any, the
// user is told why and no dialog is shown.
TEST(OrderDialogsScripted, aMarketOrderOnAnUntradableProductOpensOnTheFirstTradableOne)
{
    HandSession s;
    ui::TfrmOrderNewDlg dlg(s.dm.get());
    dlg.PrepareMarketOrder("OILX", true);
    EXPECT_EQ(dlg.cmbPro->currentText(), QString::fromUtf8("黄金"));
    EXPECT_EQ(dlg.lblBuy0->text(), QStringLiteral("16950.50"));
    dlg.BuildOrder();
    EXPECT_EQ(dlg.Order().Symbol, "XAUUSD");
    EXPECT_TRUE(dlg.CheckOrder());

    s.dm->Products->ProductBySymbol("XAUUSD")->State = 0;
    test::MessageBoxRecorder boxes;
    ui::TfrmOrderNewDlg none(s.dm.get());
    EXPECT_FALSE(none.ShowMarketOrder("XAUUSD", true));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8("没有可以交易的商品."));
    EXPECT_FALSE(none.isVisible());
}
