// Building, checking and posting the new order, and showing its outcome.
#include "core/Gbk.h"
#include "core/NumberFormat.h"
#include "model/BillRequests.h"
#include "model/OrderRules.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/PriceSpinEdit.h"
#include "ui/orders/TfrmOrderNewDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

namespace zepora::ui {

// Any current page other than tbsPend counts as a market order, a result page included. Quantity
// text is converted to GBK and turned into lots with m_lotFactor. Without a product or a customer
// the method returns at once and leaves m_order holding whatever it held before.
void TfrmOrderNewDlg::BuildOrder()
{
    auto* c = Customer();
    const auto* p = product();
    if (!p || !c) return;
    const bool market = PageControl1->currentWidget() != tbsPend;
    model::TNewBillInput in;
    in.Pending = !market;
    in.Sell = market ? rbSell0->isChecked() : rbSell->isChecked();
    // The entry price is copied for market orders too; BuildNewBill decides whether it is used.
    in.Price = edtStopLimit->value();
    in.Lots = model::LotsOfQtyText(ToGbk((market ? cmbQty : cmbQty2)->currentText()), m_lotFactor);
    in.UseStop = (market ? chbStop : chbStop2)->isChecked();
    in.Stop = (market ? edtStop : edtStop2)->value();
    in.UseLimit = (market ? chbLimit : chbLimit2)->isChecked();
    in.Limit = (market ? edtLimit : edtLimit2)->value();
    model::BuildNewBill(*p, *c, in, *m_order);
}

// All five alarms are cleared first so that only the field named by this check stays marked. The
// rule set is chosen from the built order's stype, not from the current page, so BuildOrder must
// run before this.
bool TfrmOrderNewDlg::CheckOrder()
{
    for (auto* e : {edtStop, edtLimit, edtStop2, edtLimit2, edtStopLimit}) e->SetAlarm(false);
    const auto* p = product();
    if (!p) return false;
    const bool market = m_order->stype == "MO";
    const auto failed = market ? model::CheckMarketLevels(*p, *m_order) : model::CheckNewPendingLevels(*p, *m_order);
    switch (failed) {
    case model::TOrderField::None:
        return true;
    case model::TOrderField::Stop:
        (market ? edtStop : edtStop2)->SetAlarm(true);
        break;
    case model::TOrderField::Limit:
        (market ? edtLimit : edtLimit2)->SetAlarm(true);
        break;
    case model::TOrderField::Entry:
        edtStopLimit->SetAlarm(true);
        break;
    }
    return false;
}

// When SendNewOrder succeeds, only the waiting page is shown here; the outcome arrives later
// through TradeReceipt. A refusal or a missing connection puts the message on the failure page
// instead.
void TfrmOrderNewDlg::SubmitOrder()
{
    BuildOrder();
    if (!CheckOrder()) return;
    std::string msg;
    auto* trading = Trading();
    if (trading && trading->SendNewOrder(*m_order, msg)) {
        ShowPage(Result.tbsWaiting);
        return;
    }
    // The message is stored as GBK because Label27 gets its text through FromGbk, just like a
    // message from the server.
    if (!trading) msg = core::Utf8ToGbk("没有连接");
    Result.Label27->setText(FromGbk(msg));
    ShowPage(Result.tbsFailed);
}

std::string TfrmOrderNewDlg::sideWord() const
{
    // itype 0 means sell. Any stype other than "MO" or "EL" falls through to the ES keys.
    const bool sell = m_order->itype == 0;
    const char* key = nullptr;
    if (m_order->stype == "MO")
        key = sell ? "Sell" : "Buy";
    else if (m_order->stype == "EL")
        key = sell ? "SellEL" : "BuyEL";
    else
        key = sell ? "SellES" : "BuyES";
    return const_cast<TfrmOrderNewDlg*>(this)->Translate(key, "");
}

void TfrmOrderNewDlg::TradeReceipt(const session::TTradeResult& result)
{
    // On failure the result code is used as the translation key, with a generic error text as the
    // fallback; for example, code 5 looks up the key "5".
    if (!result.done()) {
        Result.Label27->setText(
            FromGbk(Translate(std::to_string(result.Code), core::Utf8ToGbk("交易发生未知错误."))));
        ShowPage(Result.tbsFailed);
        return;
    }
    const std::string kind = core::Utf8ToGbk(m_order->stype == "MO" ? "市价订单" : "预约订单");
    auto* products = Products();
    // Without a product list, the amount is shown as 0 units and the symbol stands in for the
    // product name.
    const double units = products ? products->AmountToUnits(m_order->Symbol, m_order->Amount) : 0;
    const std::string name = products ? products->GetSymbolName(m_order->Symbol) : m_order->Symbol;
    const std::string text = kind + " #" + result.BillId + " \n\n" + sideWord() + " " +
                             core::FormatMoney(2, true, "", units) + " " + name + " \n\n" +
                             core::Utf8ToGbk("于价位: ") + GeneralNumber(result.Price) + core::Utf8ToGbk(" 成功");
    Result.Label26->setText(FromGbk(text));
    ShowPage(Result.tbsOK);
}

void TfrmOrderNewDlg::ShowPage(QWidget* page)
{
    PageControl1->setCurrentWidget(page);
}

bool TfrmOrderNewDlg::Waiting() const
{
    // Waiting is not a stored flag: it simply means the waiting page is showing, and closeEvent
    // and reject both read it.
    return PageControl1->currentWidget() == Result.tbsWaiting;
}

// Without a system menu to grey, the window simply refuses to close from its title bar while waiting.
void TfrmOrderNewDlg::closeEvent(QCloseEvent* event)
{
    if (Waiting()) {
        event->ignore();
        return;
    }
    TfrmBaseDlgEx::closeEvent(event);
}

void TfrmOrderNewDlg::reject()
{
    // Escape and Cancel both arrive here, so neither does anything while the trade result is
    // pending.
    if (Waiting()) return;
    TfrmBaseDlgEx::reject();
}

void TfrmOrderNewDlg::RzButton4Click()
{
    // The dialog closes as Rejected only if the user confirms; the request is already accepted, so
    // closing does not withdraw it.
    if (AskYesNo(this, QString::fromUtf8("无法取消您的操作,系统已经接受你的请求,\n关闭这个窗口,并不会影响订单的执行")))
        done(Rejected);
}

void TfrmOrderNewDlg::RzButton6Click()
{
    // Goes back to the entry page that matches the order that was built.
    ShowPage(m_order->stype != "MO" ? tbsPend : tbsMO);
}

} // namespace zepora::ui
