// Closing the position, changing its levels, and the close's outcome.
#include "core/Gbk.h"
#include "core/NumberFormat.h"
#include "model/BillRequests.h"
#include "model/OrderRules.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/PriceSpinEdit.h"
#include "ui/orders/TfrmOrderSellDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace zepora::ui {

// An unchecked box yields 0, which stands for no level here, just as the chart lines draw nothing
// for a level of 0; so clearing a box removes that level rather than keeping the number left in
// its field.
double TfrmOrderSellDlg::levelOf(const QCheckBox* box, const PriceSpinEdit* field) const
{
    return box->isChecked() ? field->value() : 0.0;
}

bool TfrmOrderSellDlg::CheckStopLimit()
{
    // Both alarms are cleared first, so a field marked by an earlier failed check is unmarked once
    // it passes; CheckPositionLevels returns one TOrderField, so each call marks at most one
    // field.
    edtStop2->SetAlarm(false);
    edtLimit2->SetAlarm(false);
    const auto* pos = Position();
    const auto* p = product();
    // When the position or its product has left the live lists, the check fails without marking
    // either field.
    if (!pos || !p) return false;
    const auto failed = model::CheckPositionLevels(*p, *pos, levelOf(chbStop2, edtStop2), levelOf(chbLimit2, edtLimit2));
    if (failed == model::TOrderField::Stop) edtStop2->SetAlarm(true);
    if (failed == model::TOrderField::Limit) edtLimit2->SetAlarm(true);
    return failed == model::TOrderField::None;
}

void TfrmOrderSellDlg::ClosePosition()
{
    const auto* pos = Position();
    std::string msg;
    auto* trading = Trading();
    if (pos) {
        // The lots come from the quantity combo's text, scaled by m_lotFactor. The request is
        // written into m_closeOrder, which outlives this call, so TradeReceipt can still describe
        // the close after the position is gone.
        model::BuildCloseRequestLots(*pos, model::LotsOfQtyText(ToGbk(cmbQty->currentText()), m_lotFactor),
                                     *m_closeOrder);
        m_closeOrder->reserved_1 = m_mode;
        // Once the request is sent, the dialog waits on its own page and the outcome arrives later
        // through TradeReceipt. A null Trading() or a refused send falls through to the failed
        // page, showing msg.
        if (trading && trading->SendCloseOrder(*m_closeOrder, msg)) {
            ShowPage(Result.tbsWaiting);
            return;
        }
    } else {
        // The server closed or replaced the position meanwhile.
        msg = core::Utf8ToGbk("not Found Bill");
    }
    Result.Label27->setText(FromGbk(msg));
    ShowPage(Result.tbsFailed);
}

void TfrmOrderSellDlg::ModifyStopLimit()
{
    const auto* pos = Position();
    if (!pos) return;
    const double s = levelOf(chbStop2, edtStop2);
    const double l = levelOf(chbLimit2, edtLimit2);
    // When neither level changed, nothing is sent and the dialog ends as Rejected, the same as a
    // cancel.
    if (s == pos->Stop && l == pos->Limit) {
        done(Rejected);
        return;
    }
    if (!CheckStopLimit()) return;
    // The button stays disabled for the whole ModifyOrder call, so it cannot be pressed a second
    // time while the request is out.
    btnOk2->setEnabled(false);
    model::TCustBillItem change;
    // The change starts as the live record's fields copied by name, so only Stop and Limit differ
    // from the position.
    serial::copyByName(*pos, change);
    change.Stop = s;
    change.Limit = l;
    std::string msg;
    auto* trading = Trading();
    const bool ok = trading && trading->ModifyOrder(change, msg);
    btnOk2->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (ok) {
        done(Accepted);
        return;
    }
    // On failure the dialog stays open with the edited levels, so the user can retry or cancel.
    ShowInfo(this, FromGbk(msg));
}

void TfrmOrderSellDlg::TradeReceipt(const session::TTradeResult& result)
{
    // A failed result shows the translation for its numeric code, with a generic unknown-error
    // text as the fallback.
    if (!result.done()) {
        Result.Label27->setText(
            FromGbk(Translate(std::to_string(result.Code), core::Utf8ToGbk("交易发生未知错误."))));
        ShowPage(Result.tbsFailed);
        return;
    }
    auto* products = Products();
    const auto* pos = Position();
    // The position may already be gone (a full close); the request carries its side and prices.
    const model::TCustBillItem& source = pos ? *pos : *m_closeOrder;
    // The two tests differ. Read from the live position, itype 0 gives Sell; read from the close
    // request, itype 1 gives Sell.
    const bool sell = pos ? pos->itype == 0 : m_closeOrder->itype == 1;
    // Formats a bill's amount as units with 2 decimals and thousands separators; without a product
    // list it shows 0.
    const auto units = [&](const model::TCustBillItem& b) {
        return core::FormatMoney(2, true, "", products ? products->AmountToUnits(b.Symbol, b.Amount) : 0);
    };
    const std::string name = products ? products->GetSymbolName(source.Symbol) : source.Symbol;
    // The first sentence describes the opening (the source's amount and open price) and the second
    // the close (m_closeOrder's amount at the receipt's fill price), so a partial close shows both
    // volumes.
    const std::string text = core::Utf8ToGbk("市价订单") + " #" + result.BillId + " \n\n" +
                             Translate(sell ? "Sell" : "Buy", "") + " " + units(source) + " " + name + " " +
                             core::Utf8ToGbk("于价位: ") + GeneralNumber(source.OpenPrice) +
                             core::Utf8ToGbk(" 成功") + "\n\n" + core::Utf8ToGbk("平仓 ") + units(*m_closeOrder) +
                             core::Utf8ToGbk(" 于价位 ") + GeneralNumber(result.Price);
    Result.Label26->setText(FromGbk(text));
    ShowPage(Result.tbsOK);
}

void TfrmOrderSellDlg::ShowPage(QWidget* page)
{
    PageControl1->setCurrentWidget(page);
}

bool TfrmOrderSellDlg::waiting() const
{
    return PageControl1->currentWidget() == Result.tbsWaiting;
}

void TfrmOrderSellDlg::closeEvent(QCloseEvent* event)
{
    // While a close request is out, closing the window is ignored, so the dialog is still there to
    // show the receipt.
    if (waiting()) {
        event->ignore();
        return;
    }
    TfrmBaseDlgEx::closeEvent(event);
}

void TfrmOrderSellDlg::reject()
{
    // Escape and Cancel are likewise swallowed while the waiting page is up.
    if (!waiting()) TfrmBaseDlgEx::reject();
}

} // namespace zepora::ui
