/*
 * New-order dialog for market and pending orders. The constructor builds the form, fills products
 * and quantities for the customer, starts price updates, copies the customer's leverage and id
 * into m_order, and wires handlers last. The entry calls ShowMarketOrder and ShowPendingOrder pick
 * product, side and page through the Prepare functions, then run modally only when a product was
 * found. Only the product's symbol is kept, and product() looks it up on every use. Ticks and side
 * changes go through RefreshLimits, which sets the hints and the bounds that the price fields'
 * arrow rule jumps to. Both submit buttons call SubmitOrder.
 */
#include "ui/orders/TfrmOrderNewDlg.h"

#include "core/Gbk.h"
#include "model/BillRequests.h"
#include "model/OrderRules.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/PriceSpinEdit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace zepora::ui {

TfrmOrderNewDlg::TfrmOrderNewDlg(session::TAppDM* dm, QWidget* parent)
    : TfrmBaseDlgEx(dm, parent), m_order(std::make_unique<model::TCustBillItem>())
{
    buildForm();
    FormCreate();
    fillProducts();
    // Stop and limit fields on both pages stay read-only until their boxes are ticked. The pending
    // entry price field stays editable.
    for (auto* e : {edtStop, edtStop2, edtLimit, edtLimit2}) e->setReadOnly(true);
    if (auto* c = Customer()) Label20->setText(FromGbk(c->CustId));
    StartPriceUpdates();
    fillQuantities();
    if (auto* c = Customer()) {
        m_order->Leverage = c->Leverage;
        m_order->CustId = c->CustId;
    }
    // The handlers are connected last, so filling the boxes above runs none of them.
    connectHandlers();
}

TfrmOrderNewDlg::~TfrmOrderNewDlg() = default;

void TfrmOrderNewDlg::fillProducts()
{
    const QSignalBlocker block(cmbPro);
    FillProducts(cmbPro, m_symbolList, Products());
}

void TfrmOrderNewDlg::fillQuantities()
{
    auto* c = Customer();
    if (!c) return;
    m_lotFactor = LotFactorOf(*c);
    const auto items = QtyChoices(AppDM(), m_lotFactor, 0);
    FillCombo(cmbQty, items);
    FillCombo(cmbQty2, items);
    // The default quantity is scaled by the lot factor. For example, with factor 0.1 and
    // DefaultQty 10, the quantity sought is 1. The blockers stop the amount handlers here;
    // ProductChanged writes the amounts once a product is chosen.
    const int index = model::DefaultQtyIndex(items, m_lotFactor * c->DefaultQty);
    const QSignalBlocker b1(cmbQty), b2(cmbQty2);
    cmbQty->setCurrentIndex(index);
    cmbQty2->setCurrentIndex(index);
}

void TfrmOrderNewDlg::connectHandlers()
{
    connect(cmbPro, &QComboBox::currentIndexChanged, this, [this] { cmbProChange(); });
    // activated fires only on user choice, so the setCurrentIndex calls in the Prepare functions
    // do not switch pages; they call ShowPage themselves.
    connect(cmbType, &QComboBox::activated, this, [this] { cmbTypeChange(); });
    connect(cmbQty, &QComboBox::currentIndexChanged, this, [this] { edtAmount->setText(amountText(cmbQty)); });
    connect(cmbQty2, &QComboBox::currentIndexChanged, this, [this] { edtAmount2->setText(amountText(cmbQty2)); });
    connect(chbStop, &QCheckBox::toggled, this, [this] { chbStopClick(chbStop, edtStop); });
    connect(chbLimit, &QCheckBox::toggled, this, [this] { chbStopClick(chbLimit, edtLimit); });
    // The second-page levels only toggle read-only; they have no bound jump like the market page's
    // levels.
    connect(chbStop2, &QCheckBox::toggled, this, [this](bool on) { edtStop2->setReadOnly(!on); });
    connect(chbLimit2, &QCheckBox::toggled, this, [this](bool on) { edtLimit2->setReadOnly(!on); });
    connect(btnOK, &QPushButton::clicked, this, [this] { SubmitOrder(); });
    connect(RzButton1, &QPushButton::clicked, this, [this] { SubmitOrder(); });
    connect(RzButton2, &QPushButton::clicked, this, [this] { done(Rejected); });
    connect(RzButton3, &QPushButton::clicked, this, [this] { done(Rejected); });
    connect(Result.RzButton4, &QPushButton::clicked, this, [this] { RzButton4Click(); });
    connect(Result.RzButton5, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(Result.RzButton6, &QPushButton::clicked, this, [this] { RzButton6Click(); });
    // Both radios of a pair share one handler, which reads the sell radio to learn the side.
    for (auto* rb : {rbSell0, rbBuy0})
        connect(rb, &QRadioButton::clicked, this, [this] { rbSell0Click(); });
    for (auto* rb : {rbSell, rbBuy})
        connect(rb, &QRadioButton::clicked, this, [this] { rbSellClick(); });
    connect(cmbPendType, &QComboBox::currentIndexChanged, this, [this] { cmbPendTypeChange(); });
}

void TfrmOrderNewDlg::ApplyLanguage()
{
    // The list is refilled on every language change, which resets its index. Item 0 is the market
    // order and item 1 the pending order, which cmbTypeChange relies on.
    cmbType->clear();
    cmbType->addItem(TranslateText("MarketBill", "市价订单"));
    cmbType->addItem(TranslateText("PendingBill", "挂单"));
    rbSell0->setText(TranslateText("Sell", "卖出"));
    rbSell->setText(TranslateText("Sell", "卖出"));
    rbBuy0->setText(TranslateText("Buy", "买入"));
    rbBuy->setText(TranslateText("Buy", "买入"));
}

void TfrmOrderNewDlg::PrepareMarketOrder(const std::string& symbol, bool buy)
{
    RegisterTradeDialog();
    SelectProduct(symbol);
    cmbType->setCurrentIndex(0);
    checkSide(buy ? rbBuy0 : rbSell0, &TfrmOrderNewDlg::rbSell0Click);
    ShowPage(tbsMO);
    // When the system parameter forbids pending bills, the type box is locked on the market order.
    if (AppDM() && AppDM()->SysParams && AppDM()->SysParams->GetParamBool("DisablePendBill", false)) {
        cmbType->setCurrentIndex(0);
        cmbType->setEnabled(false);
    }
    lblTradeType->setText(cmbType->currentText());
}

void TfrmOrderNewDlg::PreparePendingOrder(const std::string& symbol, bool buy)
{
    RegisterTradeDialog();
    SelectProduct(symbol);
    cmbType->setCurrentIndex(1);
    checkSide(buy ? rbBuy : rbSell, &TfrmOrderNewDlg::rbSellClick);
    if (AppDM() && AppDM()->SysParams && AppDM()->SysParams->GetParamBool("DisablePendBill", false)) {
        cmbType->setCurrentIndex(0);
        cmbType->setEnabled(false);
    }
    lblTradeType->setText(cmbType->currentText());
    ShowPage(tbsPend);
}

// A side radio checked by the entry call acts as if clicked when it changes, so the levels, bounds and
// entry kind follow the preset side before the first tick arrives.
void TfrmOrderNewDlg::checkSide(QRadioButton* radio, void (TfrmOrderNewDlg::*clicked)())
{
    // setChecked does not emit clicked, so the side handler is called by hand, but only when the
    // check really changes.
    if (radio->isChecked()) return;
    radio->setChecked(true);
    (this->*clicked)();
}

bool TfrmOrderNewDlg::ShowMarketOrder(const std::string& symbol, bool buy)
{
    PrepareMarketOrder(symbol, buy);
    return execWithProduct();
}

bool TfrmOrderNewDlg::ShowPendingOrder(const std::string& symbol, bool buy)
{
    PreparePendingOrder(symbol, buy);
    return execWithProduct();
}

// A dialog without any tradable product could build no order; the user is told why instead.
bool TfrmOrderNewDlg::execWithProduct()
{
    // product() is null when no tradable product was listed or none could be selected.
    if (!product()) {
        ShowInfo(this, TranslateText("NoTradableProduct", "没有可以交易的商品."));
        return false;
    }
    return exec() == Accepted;
}

// A symbol the selector does not list (a product that cannot be traded) opens the dialog on the first
// tradable product rather than on none, which would leave a blank form whose submission does nothing.
void TfrmOrderNewDlg::SelectProduct(const std::string& symbol)
{
    // An unlisted symbol leaves index 0, the first tradable product.
    int index = 0;
    for (std::size_t i = 0; i < m_symbolList.size(); ++i) {
        if (!model::SameSymbol(m_symbolList[i], symbol)) continue;
        index = static_cast<int>(i);
        break;
    }
    // An empty box returns here, so m_productSymbol stays empty and execWithProduct shows the
    // no-product message.
    if (index >= cmbPro->count()) return;
    // The blocker stops the signal and cmbProChange is called directly, so it runs exactly once,
    // even when the index does not change.
    const QSignalBlocker block(cmbPro);
    cmbPro->setCurrentIndex(index);
    cmbProChange();
}

void TfrmOrderNewDlg::cmbProChange()
{
    const int i = cmbPro->currentIndex();
    if (i < 0 || i >= static_cast<int>(m_symbolList.size()) || !Products()) return;
    model::TProductItem* p = nullptr;
    if (!Products()->FindProduct(m_symbolList[i], p)) return;
    // Only the symbol is stored; product() looks the item up again each time instead of keeping
    // the pointer.
    m_productSymbol = p->Symbol;
    if (AppDM() && AppDM()->CompParams && Customer())
        AppDM()->CompParams->FindCompParam(Customer()->CompId, p->Symbol, m_compParam);
    ProductChanged();
}

model::TProductItem* TfrmOrderNewDlg::product() const
{
    return m_productSymbol.empty() || !Products() ? nullptr : Products()->ProductBySymbol(m_productSymbol);
}

void TfrmOrderNewDlg::showPrices()
{
    const auto* p = product();
    if (!p) return;
    const int d = p->Digit;
    lblSell0->setText(FixedPrice(p->Bid, d));
    lblSell->setText(FixedPrice(p->Bid, d));
    lblBuy0->setText(FixedPrice(p->Ask, d));
    lblBuy->setText(FixedPrice(p->Ask, d));
}

QString TfrmOrderNewDlg::amountText(const QComboBox* combo) const
{
    const auto* p = product();
    const std::int32_t dAmount = p ? p->DAmount : 0;
    // The displayed quantity is converted back to code page 936 and turned into an amount with the
    // product's DAmount, which is 0 without a product.
    return QString::number(model::AmountOfQtyText(ToGbk(combo->currentText()), dAmount));
}

void TfrmOrderNewDlg::ProductChanged()
{
    const auto* p = product();
    if (cmbPro->currentIndex() < 0 || !p) return;
    showPrices();
    edtAmount->setText(amountText(cmbQty));
    edtAmount2->setText(amountText(cmbQty2));
    for (auto* e : {edtStop, edtLimit, edtStopLimit, edtStop2, edtLimit2}) {
        e->SetDigits(p->Digit);
        // The step is 100 units of the product, for example 0.01 when dUnit is 0.0001.
        e->setSingleStep(100 * p->dUnit);
    }
    RefreshLimits();
}

void TfrmOrderNewDlg::PriceChanged(model::TTickUpdateObserver&, const model::TTickRec&)
{
    // Ticks that arrive before a product is chosen are ignored.
    if (cmbPro->currentIndex() < 0 || !product()) return;
    showPrices();
    RefreshLimits();
}

void TfrmOrderNewDlg::PricesStaleChanged(bool stale)
{
    // Disabled labels are drawn greyed: the prices are the last known, not live.
    for (QLabel* l : {lblSell0, lblBuy0, lblSell, lblBuy}) l->setEnabled(!stale);
}

void TfrmOrderNewDlg::RefreshLimits()
{
    const auto* found = product();
    if (!found) return;
    const auto& p = *found;
    const int d = p.Digit;
    // The market-page hints and the entry-price hint share one prefix; the second-page stop and
    // limit hints use another.
    edtStopHint->setText(DistanceHint("距离当前价格 ", p.StopPips * p.dUnit, d));
    edtLimitHint->setText(DistanceHint("距离当前价格 ", p.LimitPips * p.dUnit, d));
    edtStopHint2->setText(DistanceHint("距离委托价 ", p.StopPips * p.dUnit, d));
    edtLimitHint2->setText(DistanceHint("距离委托价 ", p.LimitPips * p.dUnit, d));
    edtStopLimitHint->setText(DistanceHint("距离当前价格 ", p.HangPips * p.dUnit, d));
    // A minimum bound allows prices from b up to kMaxOrderPrice, and a maximum allows 0 up to b.
    // For example, a minimum of 1.2345 lets the arrows jump to 1.2345 and climb from there.
    const auto apply = [](PriceSpinEdit* e, double b, bool isMinimum) {
        if (isMinimum)
            e->SetBounds(b, model::kMaxOrderPrice);
        else
            e->SetBounds(0, b);
    };
    bool isMinimum = false;
    // The market-page levels follow the market side. The entry bound follows the pending side and
    // whether the pending type is index 1.
    const bool sell = rbSell0->isChecked();
    double b = p.StopLimitBound(sell, true, isMinimum);
    apply(edtStop, b, isMinimum);
    b = p.StopLimitBound(sell, false, isMinimum);
    apply(edtLimit, b, isMinimum);
    b = p.PendingPriceBound(rbSell->isChecked(), cmbPendType->currentIndex() == 1, isMinimum);
    apply(edtStopLimit, b, isMinimum);
    // Only an empty entry field is set to its bound, so a price the user has typed survives later
    // ticks.
    if (edtStopLimit->value() == 0) edtStopLimit->setValue(b);
}

void TfrmOrderNewDlg::cmbTypeChange()
{
    ShowPage(cmbType->currentIndex() == 1 ? tbsPend : tbsMO);
    lblTradeType->setText(cmbType->currentText());
}

void TfrmOrderNewDlg::chbStopClick(QCheckBox* box, PriceSpinEdit* field)
{
    field->setReadOnly(!box->isChecked());
    // The down arrow on an empty field puts it on its bound.
    if (box->isChecked() && field->value() == 0) field->stepBy(-1);
}

void TfrmOrderNewDlg::rbSell0Click()
{
    for (auto* e : {edtStop, edtLimit}) {
        // The old side's bounds and values are dropped so that RefreshLimits sets the new side's
        // bounds on empty fields.
        e->ClearBounds();
        e->setValue(0);
    }
    RefreshLimits();
}

void TfrmOrderNewDlg::rbSellClick()
{
    const auto* p = product();
    if (!p) return;
    // The blocker keeps the pending type change below from running cmbPendTypeChange, because this
    // function sets the entry price itself.
    const QSignalBlocker block(cmbPendType);
    // The offset uses PipOfDigits of the digits, not dUnit as in RefreshLimits.
    const double h = p->HangPips * model::PipOfDigits(p->Digit);
    const double v = edtStopLimit->value();
    if (rbSell->isChecked()) {
        cmbPendType->setCurrentIndex(0);
        // For example, with Bid 1.2000 and h 0.0010, the floor is 1.2010: 1.2005 is raised to
        // 1.2010, while 1.2050 is kept.
        const double d = p->Bid + h;
        if (v == 0 || v < d) edtStopLimit->setValue(d);
    } else {
        cmbPendType->setCurrentIndex(1);
        const double d = p->Ask - h;
        if (v == 0 || v > d) edtStopLimit->setValue(d);
    }
}

void TfrmOrderNewDlg::cmbPendTypeChange()
{
    const auto* p = product();
    if (!p) return;
    const double h = p->HangPips * model::PipOfDigits(p->Digit);
    const double v = edtStopLimit->value();
    const bool stop = cmbPendType->currentIndex() == 1;
    double d = 0;
    bool keep = false;
    if (rbSell->isChecked()) {
        // A sell stop lies below the bid and a sell limit above it; a buy stop lies above the ask
        // and a buy limit below it. A value already on the allowed side is kept; otherwise, or on
        // 0, the entry moves to the edge d.
        d = stop ? p->Bid - h : p->Bid + h;
        keep = stop ? v <= d : v >= d;
    } else {
        d = stop ? p->Ask + h : p->Ask - h;
        keep = stop ? v >= d : v <= d;
    }
    if (v == 0 || !keep) edtStopLimit->setValue(d);
}

} // namespace zepora::ui
