/*
 * Handles an open position on two pages: a market close (tbsClose) and a stop-loss and take-profit
 * change (tbsUpdate), chosen through cmbType. PrepareClose and PrepareModify register the trade
 * dialog, store the bill number and load the position, and ShowClose and ShowModify also run the
 * modal loop. Each price tick refreshes the closing quote, the floating profit and the level
 * bounds. The position and product are found again by bill number and symbol on each use, and the
 * buttons on the result pages are wired here as well.
 */
#include "ui/orders/TfrmOrderSellDlg.h"

#include "core/Gbk.h"
#include "core/NumberFormat.h"
#include "model/OrderRules.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/PriceSpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace zepora::ui {

TfrmOrderSellDlg::TfrmOrderSellDlg(session::TAppDM* dm, QWidget* parent)
    : TfrmBaseDlgEx(dm, parent), m_closeOrder(std::make_unique<model::TCustBillItem>())
{
    buildForm();
    FormCreate();
    m_lotFactor = StartBillForm(levelRows(), cmbPro, Label20, m_symbolList, Products(), Customer());
    StartPriceUpdates();
    connectHandlers();
}

TfrmOrderSellDlg::~TfrmOrderSellDlg() = default;

void TfrmOrderSellDlg::connectHandlers()
{
    connect(cmbType, &QComboBox::activated, this, [this] {
        // Index 1 shows the change page, and any other index shows the close page.
        ShowPage(cmbType->currentIndex() == 1 ? tbsUpdate : tbsClose);
        lblTradeType->setText(cmbType->currentText());
    });
    connect(cmbQty, &QComboBox::currentIndexChanged, this, [this] { edtAmount->setText(amountText(cmbQty)); });
    connect(cmbQty2, &QComboBox::currentIndexChanged, this, [this] { edtAmount2->setText(amountText(cmbQty2)); });
    connect(chbStop2, &QCheckBox::toggled, this, [this] { prefill(chbStop2, edtStop2, true); });
    connect(chbLimit2, &QCheckBox::toggled, this, [this] { prefill(chbLimit2, edtLimit2, false); });
    connect(btnOK, &QPushButton::clicked, this, [this] { ClosePosition(); });
    connect(btnOk2, &QPushButton::clicked, this, [this] { ModifyStopLimit(); });
    connect(RzButton2, &QPushButton::clicked, this, [this] { done(Rejected); });
    connect(RzButton3, &QPushButton::clicked, this, [this] { done(Rejected); });
    // The dialog closes only after the user confirms, because the request already accepted keeps
    // running.
    connect(Result.RzButton4, &QPushButton::clicked, this, [this] {
        if (AskYesNo(this, QString::fromUtf8("无法取消您的操作,系统已经接受你的请求,\n关闭这个窗口,并不会影响订单的执行")))
            done(Rejected);
    });
    connect(Result.RzButton5, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(Result.RzButton6, &QPushButton::clicked, this, [this] { ShowPage(tbsClose); });
}

void TfrmOrderSellDlg::ApplyLanguage()
{
    cmbType->clear();
    cmbType->addItem(TranslateText("MarketClose", "市价平仓"));
    cmbType->addItem(TranslateText("StopLimit", "止损止盈"));
    for (auto* c : {cmbBS, cmbBS2}) {
        c->clear();
        c->addItem(TranslateText("Sell", "卖出"));
        c->addItem(TranslateText("Buy", "买入"));
    }
    // Clearing empties the selection, so index 0 is selected again in all three combos.
    for (auto* c : {cmbType, cmbBS, cmbBS2}) c->setCurrentIndex(0);
}

model::TCustBillItem* TfrmOrderSellDlg::Position() const
{
    model::TCustBillItem* bill = nullptr;
    int index = 0;
    auto* dm = AppDM();
    // Returns null when there is no data module, no bill list, no bill number, or no matching
    // bill.
    if (!dm || !dm->Bills || m_billId.empty() || !dm->Bills->FindBill(m_billId, bill, index)) return nullptr;
    return bill;
}

bool TfrmOrderSellDlg::PrepareClose(const std::string& billId, int mode)
{
    RegisterTradeDialog();
    m_billId = billId;
    // Only the close path stores mode.
    m_mode = mode;
    setWindowTitle(QStringLiteral("Order # %1").arg(FromGbk(billId)));
    // When the bill is missing, the dialog is not loaded, and ShowClose returns false without
    // running exec.
    if (!Position()) return false;
    LoadPosition();
    ShowPage(tbsClose);
    cmbType->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the label is set here by hand.
    lblTradeType->setText(cmbType->currentText());
    return true;
}

bool TfrmOrderSellDlg::PrepareModify(const std::string& billId)
{
    RegisterTradeDialog();
    m_billId = billId;
    setWindowTitle(QStringLiteral("Order # %1").arg(FromGbk(billId)));
    if (!Position()) return false;
    LoadPosition();
    cmbType->setCurrentIndex(1);
    lblTradeType->setText(cmbType->currentText());
    ShowPage(tbsUpdate);
    return true;
}

bool TfrmOrderSellDlg::ShowClose(const std::string& billId, int mode)
{
    return PrepareClose(billId, mode) && exec() == Accepted;
}

bool TfrmOrderSellDlg::ShowModify(const std::string& billId)
{
    return PrepareModify(billId) && exec() == Accepted;
}

void TfrmOrderSellDlg::SelectProduct(const std::string& symbol)
{
    const auto* p = SelectLevelProduct(Products(), cmbPro, m_symbolList, symbol, levelRows(), "距离当前价格 ");
    m_productSymbol = p ? p->Symbol : std::string();
}

model::TProductItem* TfrmOrderSellDlg::product() const
{
    return m_productSymbol.empty() || !Products() ? nullptr : Products()->ProductBySymbol(m_productSymbol);
}

void TfrmOrderSellDlg::LoadPosition()
{
    const auto* pos = Position();
    if (!pos) return;
    SelectProduct(pos->Symbol);
    const auto* p = product();
    // Four digits are used when the product is not in the list.
    const int digits = p ? p->Digit : 4;
    // itype 1 selects the buy entry (index 1); any other value selects sell.
    cmbBS->setCurrentIndex(pos->itype == 1 ? 1 : 0);
    cmbBS2->setCurrentIndex(pos->itype == 1 ? 1 : 0);
    const double open = pos->Qty - pos->CloseQty;
    const auto items = QtyChoices(AppDM(), m_lotFactor, open);
    FillCombo(cmbQty, items);
    FillCombo(cmbQty2, items);
    // A single default index serves both quantity combos, since they hold the same choices.
    const int index = model::DefaultQtyIndex(items, m_lotFactor * open);
    cmbQty->setCurrentIndex(index);
    cmbQty2->setCurrentIndex(index);
    // The bill's ClosePrice is shown first; RefreshQuote replaces it with the live quote once the
    // product is found.
    edtCPrice->setText(PriceWithSeparators(pos->ClosePrice, digits));
    edtCPrice2->setText(PriceWithSeparators(pos->ClosePrice, digits));
    RzEdit2->setText(PriceWithSeparators(pos->OpenPrice, digits));
    edtAmount->setText(QString::number(pos->Amount - pos->CloseAmount));
    edtAmount2->setText(QString::number(pos->Amount - pos->CloseAmount));
    sEdit1->setText(FixedPrice(pos->MTMpl, 2));
    sEdit2->setText(FromGbk(pos->BillId));
    edtStop2->setValue(pos->Stop);
    edtLimit2->setValue(pos->Limit);
    chbStop2->setChecked(pos->Stop != 0);
    chbLimit2->setChecked(pos->Limit != 0);
    RefreshQuote();
    RefreshBounds();
}

void TfrmOrderSellDlg::RefreshQuote()
{
    const auto* pos = Position();
    const auto* p = product();
    if (!pos || !p) return;
    const bool buy = pos->itype == 1;
    // A buy position is shown in the bid colour and a sell in the ask colour, with the product's
    // quote for that side.
    const QString quote = PriceWithSeparators(p->QuotePrice(buy), p->Digit);
    for (auto* e : {edtCPrice, edtCPrice2}) {
        e->setText(quote);
        SetTextColor(e, buy ? BidColor() : AskColor());
    }
}

void TfrmOrderSellDlg::RefreshBounds()
{
    const auto* pos = Position();
    const auto* p = product();
    if (!pos || !p) return;
    const bool sell = pos->itype == 0;
    // StopLimitBound reports through isMinimum whether the bound is a minimum, giving the range
    // [bound, kMaxOrderPrice], or a maximum, giving [0, bound].
    bool isMinimum = false;
    const auto apply = [](PriceSpinEdit* e, double b, bool isMin) {
        if (isMin)
            e->SetBounds(b, model::kMaxOrderPrice);
        else
            e->SetBounds(0, b);
    };
    m_stopBound = p->StopLimitBound(sell, true, isMinimum);
    // The bound is stored on every tick, but it is applied to the editor only while the position
    // has no stop of its own.
    if (pos->Stop == 0) apply(edtStop2, m_stopBound, isMinimum);
    m_limitBound = p->StopLimitBound(sell, false, isMinimum);
    if (pos->Limit == 0) apply(edtLimit2, m_limitBound, isMinimum);
}

void TfrmOrderSellDlg::PriceChanged(model::TTickUpdateObserver&, const model::TTickRec&)
{
    // Ticks are ignored until a product is selected and still in the list.
    if (cmbPro->currentIndex() < 0 || !product()) return;
    RefreshQuote();
    if (const auto* pos = Position()) sEdit1->setText(FixedPrice(pos->MTMpl, 2));
    RefreshBounds();
}

QString TfrmOrderSellDlg::amountText(const QComboBox* combo) const
{
    const auto* p = product();
    // The amount is worked out from the product's DAmount, or from 0 when no product is found.
    return QString::number(model::AmountOfQtyText(ToGbk(combo->currentText()), p ? p->DAmount : 0));
}

void TfrmOrderSellDlg::prefill(QCheckBox* box, PriceSpinEdit* field, bool stop)
{
    field->setReadOnly(!box->isChecked());
    const auto* pos = Position();
    const auto* prod = product();
    if (!box->isChecked() || field->value() != 0 || !pos || !prod) return;
    const double p = model::PipOfDigits(prod->Digit);
    const bool buy = pos->itype == 1;
    const double pips = stop ? prod->StopPips : prod->LimitPips;
    // A stop sits beyond the closing quote against the position, a take-profit in its favour.
    const double sign = (buy == stop) ? -1 : 1;
    // A buy is measured from Bid and a sell from Ask. For example, a buy stop is prefilled at Bid
    // − StopPips·p.
    field->setValue((buy ? prod->Bid : prod->Ask) + sign * pips * p);
}

} // namespace zepora::ui
