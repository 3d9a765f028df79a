/*
 * Edits or deletes one pending order. The constructor builds the controls, starts the shared bill
 * form and price updates, and wires the handlers. PreparePending then stores the bill number and
 * loads the order's fields. ModifyPending and DeletePending send their request synchronously,
 * close with Accepted on success, or otherwise show the server's message. The order and its
 * product are found again by bill number and by symbol each time they are used, and setWaiting
 * blocks every way of closing the dialog while a request runs.
 */
#include "ui/orders/TfrmOrderPendDlg.h"

#include "core/Gbk.h"
#include "model/OrderRules.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/OrderWidgets.h"
#include "ui/orders/PriceSpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

namespace zepora::ui {

TfrmOrderPendDlg::TfrmOrderPendDlg(session::TAppDM* dm, QWidget* parent) : TfrmBaseDlgEx(dm, parent)
{
    buildForm();
    FormCreate();
    // StartBillForm supplies the lot factor that LoadPending uses to build and preselect the
    // quantity choices.
    m_lotFactor = StartBillForm(levelRows(), cmbPro, Label20, m_symbolList, Products(), Customer());
    StartPriceUpdates();
    // Keeps the amount in step with the chosen quantity, using the product's DAmount, or 0 when no
    // product is selected.
    connect(cmbQty2, &QComboBox::currentIndexChanged, this, [this] {
        edtAmount2->setText(QString::number(
            model::AmountOfQtyText(ToGbk(cmbQty2->currentText()), product() ? product()->DAmount : 0)));
    });
    // The third argument tells prefill whether it is filling a stop (true) or a take-profit
    // (false), which sets both the pip count and the direction.
    connect(chbStop2, &QCheckBox::toggled, this, [this] { prefill(chbStop2, edtStop2, true); });
    connect(chbLimit2, &QCheckBox::toggled, this, [this] { prefill(chbLimit2, edtLimit2, false); });
    connect(btnOk2, &QPushButton::clicked, this, [this] { ModifyPending(); });
    connect(RzButton1, &QPushButton::clicked, this, [this] { DeletePending(); });
    connect(RzButton3, &QPushButton::clicked, this, [this] { done(Rejected); });
}

TfrmOrderPendDlg::~TfrmOrderPendDlg() = default;

void TfrmOrderPendDlg::buildForm()
{
    setObjectName(QStringLiteral("frmOrderPendDlg"));
    setWindowTitle(QStringLiteral("frmOrderPendDlg"));
    const OrderHeader header{.Label19 = Label19, .Label20 = Label20, .Label2 = Label2, .cmbPro = cmbPro,
                             .Label3 = Label3, .cmbType = cmbType, .lblTradeType = lblTradeType};
    BuildOrderHeader(header, true);
    // The only type entry; ApplyLanguage later replaces its text.
    cmbType->addItem(QString::fromUtf8("委托订单"));
    PageControl1 = MakeNamed<QStackedWidget>("PageControl1");
    tbsUpdate = MakeNamed<QWidget>("tbsUpdate");
    PageControl1->addWidget(tbsUpdate);
    auto* g = BuildLevelRows(tbsUpdate, levelRows(), "类型:", "委托价格：");
    btnOk2 = MakeNamed<QPushButton>("btnOk2", QString::fromUtf8("修改委托"));
    RzButton1 = MakeNamed<QPushButton>("RzButton1", QString::fromUtf8("取消委托"));
    RzButton3 = MakeNamed<QPushButton>("RzButton3", QString::fromUtf8("取消"));
    // The buttons go in at row 5 of the grid that BuildLevelRows returns.
    AddButtonRow(g, 5, {btnOk2, RzButton1, RzButton3});
    LayOutOrderDialog(this, header, PageControl1, 330);
}

LevelRows TfrmOrderPendDlg::levelRows()
{
    return {.Label9 = Label9, .cmbBS2 = cmbBS2, .Label14 = Label14, .edtCPrice2 = edtCPrice2, .Label12 = Label12,
            .cmbQty2 = cmbQty2, .Label13 = Label13, .edtAmount2 = edtAmount2, .chbStop2 = chbStop2,
            .edtStop2 = edtStop2, .edtStopHint2 = edtStopHint2, .chbLimit2 = chbLimit2, .edtLimit2 = edtLimit2,
            .edtLimitHint2 = edtLimitHint2};
}

void TfrmOrderPendDlg::ApplyLanguage()
{
    cmbType->setItemText(0, TranslateText("PendingBill", "挂单"));
    // The entries must stay in this order: sell EL, sell ES, buy EL, buy ES. LoadPending computes
    // an index into this list.
    cmbBS2->clear();
    cmbBS2->addItems({TranslateText("SellEL", "卖出止盈"), TranslateText("SellES", "卖出止损"),
                      TranslateText("BuyEL", "买入止盈"), TranslateText("BuyES", "买入止损")});
    cmbType->setCurrentIndex(0);
    cmbBS2->setCurrentIndex(0);
}

model::TCustBillItem* TfrmOrderPendDlg::PendingOrder() const
{
    model::TCustBillItem* bill = nullptr;
    int index = 0;
    auto* dm = AppDM();
    // Returns null when there is no data module, no pending list, no bill number, or no match for
    // the bill number.
    if (!dm || !dm->Pending || m_billId.empty() || !dm->Pending->FindBill(m_billId, bill, index)) return nullptr;
    return bill;
}

void TfrmOrderPendDlg::PreparePending(const std::string& billId)
{
    setWindowTitle(QStringLiteral("Pending Order # %1").arg(FromGbk(billId)));
    m_billId = billId;
    // m_billId is already set when this throws, but none of the fields have been loaded.
    if (!PendingOrder()) throw std::runtime_error("not Found Bill");
    LoadPending();
    lblTradeType->setText(cmbType->currentText());
}

bool TfrmOrderPendDlg::ShowPending(const std::string& billId)
{
    PreparePending(billId);
    // An exception from PreparePending propagates to the caller and the dialog is never shown.
    return exec() == Accepted;
}

void TfrmOrderPendDlg::SelectProduct(const std::string& symbol)
{
    // The hint prefix measures distance from the entry price, whereas the position dialog measures
    // it from the current price.
    const auto* p = SelectLevelProduct(Products(), cmbPro, m_symbolList, symbol, levelRows(), "距离委托价格 ");
    m_productSymbol = p ? p->Symbol : std::string();
}

model::TProductItem* TfrmOrderPendDlg::product() const
{
    return m_productSymbol.empty() || !Products() ? nullptr : Products()->ProductBySymbol(m_productSymbol);
}

void TfrmOrderPendDlg::LoadPending()
{
    const auto* o = PendingOrder();
    SelectProduct(o->Symbol);
    const bool buy = o->itype == 1;
    // A buy adds 2 and a non-EL order adds 1. For example, buy ES gives index 3 and sell EL gives
    // index 0.
    cmbBS2->setCurrentIndex((buy ? 2 : 0) + (o->stype == "EL" ? 0 : 1));
    // Only the part of the order not yet closed is offered.
    const double open = o->Qty - o->CloseQty;
    const auto items = QtyChoices(AppDM(), m_lotFactor, open);
    FillCombo(cmbQty2, items);
    // The default choice is matched against the quantity scaled into lots; for example, a lot
    // factor of 10 and 0.5 open give 5.
    cmbQty2->setCurrentIndex(model::DefaultQtyIndex(items, m_lotFactor * open));
    const auto* prod = product();
    // Four digits are used when the product is not in the list.
    const int digits = prod ? prod->Digit : 4;
    edtCPrice2->setText(PriceWithSeparators(o->OpenPrice, digits));
    edtAmount2->setText(QString::number(o->Amount - o->CloseAmount));
    edtStop2->setValue(o->Stop);
    edtLimit2->setValue(o->Limit);
    // A level of 0 means none is set. Checking a box fires prefill, which leaves a non-zero value
    // alone, so loaded levels keep their values.
    chbStop2->setChecked(o->Stop != 0);
    chbLimit2->setChecked(o->Limit != 0);
    if (!prod) return;
    // Bounds measured from the entry price once; they do not follow the market.
    const double p = model::PipOfDigits(prod->Digit);
    // Both bounds come from the entry price. With pip size p and StopPips 30, a buy entered at
    // 1.2000 can put its stop no higher than 1.2000 − 30p, and a sell no lower than 1.2000 + 30p.
    const double stopAt = buy ? o->OpenPrice - prod->StopPips * p : o->OpenPrice + prod->StopPips * p;
    const double limitAt = buy ? o->OpenPrice + prod->LimitPips * p : o->OpenPrice - prod->LimitPips * p;
    if (buy) {
        edtStop2->SetBounds(0, stopAt);
        edtLimit2->SetBounds(limitAt, model::kMaxPendingLevel);
    } else {
        edtStop2->SetBounds(stopAt, model::kMaxPendingLevel);
        edtLimit2->SetBounds(0, limitAt);
    }
}

void TfrmOrderPendDlg::prefill(QCheckBox* box, PriceSpinEdit* field, bool stop)
{
    // The field can be edited only while its box is checked.
    field->setReadOnly(!box->isChecked());
    const auto* o = PendingOrder();
    const auto* prod = product();
    // Only an empty field in a checked box is filled, so toggling the box never overwrites a level
    // that already exists.
    if (!box->isChecked() || field->value() != 0 || !o || !prod) return;
    const double p = model::PipOfDigits(prod->Digit);
    const bool buy = o->itype == 1;
    const double pips = stop ? prod->StopPips : prod->LimitPips;
    // A buy gets its stop below the entry (−) and its limit above it (+); a sell is the reverse.
    // For example, a buy stop has buy == stop, so the sign is −1.
    const double sign = (buy == stop) ? -1 : 1;
    field->setValue(o->OpenPrice + sign * pips * p);
}

double TfrmOrderPendDlg::levelOf(const QCheckBox* box, const PriceSpinEdit* field) const
{
    // An unchecked box gives 0, the value that means no level.
    return box->isChecked() ? field->value() : 0.0;
}

bool TfrmOrderPendDlg::CheckPendingLevels()
{
    edtStop2->SetAlarm(false);
    edtLimit2->SetAlarm(false);
    const auto* o = PendingOrder();
    const auto* p = product();
    if (!o || !p) return false;
    // The levels are checked as they would be sent, not as they are stored in the bill.
    const auto failed = model::CheckPendingOrderLevels(*p, *o, levelOf(chbStop2, edtStop2),
                                                       levelOf(chbLimit2, edtLimit2));
    if (failed == model::TOrderField::Stop) edtStop2->SetAlarm(true);
    if (failed == model::TOrderField::Limit) edtLimit2->SetAlarm(true);
    return failed == model::TOrderField::None;
}

void TfrmOrderPendDlg::ModifyPending()
{
    if (!CheckPendingLevels()) return;
    auto* o = PendingOrder();
    // The new levels are written into the bill taken from the pending list, and ModifyOrder sends
    // that bill.
    o->Stop = levelOf(chbStop2, edtStop2);
    o->Limit = levelOf(chbLimit2, edtLimit2);
    std::string msg;
    auto* trading = Trading();
    setWaiting(true);
    const bool ok = trading && trading->ModifyOrder(*o, msg);
    // Waiting ends before either outcome is handled, so done and the message box run with the
    // buttons enabled again.
    setWaiting(false);
    if (ok) {
        done(Accepted);
        return;
    }
    ShowInfo(this, FromGbk(msg));
}

void TfrmOrderPendDlg::DeletePending()
{
    const auto* o = PendingOrder();
    // This text is shown when the bill can no longer be found; in that case the dialog never
    // enters the waiting state.
    std::string msg = "not Found Bill";
    auto* trading = Trading();
    setWaiting(o != nullptr);
    const bool ok = o && trading && trading->CancelPendingOrder(*o, msg);
    setWaiting(false);
    if (ok) {
        done(Accepted);
        return;
    }
    ShowInfo(this, FromGbk(msg));
}

// The requests are awaited in place, with events flowing: until the answer is in, no second change or
// deletion may start inside the first one's wait, and the dialog stays open.
void TfrmOrderPendDlg::setWaiting(bool on)
{
    // A repeated call does nothing, which keeps each override cursor that is set paired with one
    // restore.
    if (on == m_waiting) return;
    m_waiting = on;
    for (auto* b : {btnOk2, RzButton1, RzButton3}) b->setEnabled(!on);
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void TfrmOrderPendDlg::closeEvent(QCloseEvent* event)
{
    if (m_waiting) {
        event->ignore();
        return;
    }
    TfrmBaseDlgEx::closeEvent(event);
}

void TfrmOrderPendDlg::reject()
{
    // Escape and Cancel are ignored while a request is in progress.
    if (!m_waiting) TfrmBaseDlgEx::reject();
}

} // namespace zepora::ui
