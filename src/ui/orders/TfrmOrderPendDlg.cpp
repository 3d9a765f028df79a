#include "ui/orders/TfrmOrderPendDlg.h"

#include "core/Gbk.h"
#include "model/OrderRules.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/OrderWidgets.h"
#include "ui/orders/PriceSpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zepora::ui {

TfrmOrderPendDlg::TfrmOrderPendDlg(session::TAppDM* dm, QWidget* parent) : TfrmBaseDlgEx(dm, parent)
{
    buildForm();
    FormCreate();
    if (auto* products = Products()) {
        for (int i = 0; i < products->Count(); ++i) {
            const auto* p = products->Items(i);
            if (p->State != 1) continue;
            m_symbolList.push_back(p->Symbol);
            cmbPro->addItem(FromGbk(p->sName));
        }
    }
    edtStop2->setReadOnly(true);
    edtLimit2->setReadOnly(true);
    if (auto* c = Customer()) {
        Label20->setText(FromGbk(c->CustId));
        m_lotFactor = static_cast<double>(static_cast<long double>(c->UnitSize) / 100000.0L);
    }
    StartPriceUpdates();
    connect(cmbQty2, &QComboBox::currentIndexChanged, this, [this] {
        edtAmount2->setText(QString::number(
            model::AmountOfQtyText(ToGbk(cmbQty2->currentText()), m_product ? m_product->DAmount : 0)));
    });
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
    Label19 = MakeLabel("Label19", "当前账号：");
    Label20 = MakeLabel("Label20", "");
    Label2 = MakeLabel("Label2", "交易商品：");
    cmbPro = MakeNamed<QComboBox>("cmbPro");
    cmbPro->setEnabled(false);
    Label3 = MakeLabel("Label3", "类型：");
    cmbType = MakeNamed<QComboBox>("cmbType");
    cmbType->addItem(QString::fromUtf8("委托订单"));
    lblTradeType = MakeLabel("lblTradeType", "");
    PageControl1 = MakeNamed<QStackedWidget>("PageControl1");
    tbsUpdate = MakeNamed<QWidget>("tbsUpdate");
    PageControl1->addWidget(tbsUpdate);
    Label9 = MakeLabel("Label9", "类型:");
    cmbBS2 = MakeNamed<QComboBox>("cmbBS2");
    cmbBS2->setEnabled(false);
    Label14 = MakeLabel("Label14", "委托价格：");
    edtCPrice2 = MakeReadOnlyEdit("edtCPrice2");
    QFont bold = edtCPrice2->font();
    bold.setBold(true);
    edtCPrice2->setFont(bold);
    lblTradeType->setFont(bold);
    Label12 = MakeLabel("Label12", "数量:");
    cmbQty2 = MakeNamed<QComboBox>("cmbQty2");
    cmbQty2->setEnabled(false);
    Label13 = MakeLabel("Label13", "交易量：");
    edtAmount2 = MakeReadOnlyEdit("edtAmount2");
    chbStop2 = MakeNamed<QCheckBox>("chbStop2", QString::fromUtf8("止损:"));
    edtStop2 = MakeNamed<PriceSpinEdit>("edtStop2");
    edtStopHint2 = MakeReadOnlyEdit("edtStopHint2");
    chbLimit2 = MakeNamed<QCheckBox>("chbLimit2", QString::fromUtf8("止盈:"));
    edtLimit2 = MakeNamed<PriceSpinEdit>("edtLimit2");
    edtLimitHint2 = MakeReadOnlyEdit("edtLimitHint2");
    btnOk2 = MakeNamed<QPushButton>("btnOk2", QString::fromUtf8("修改委托"));
    RzButton1 = MakeNamed<QPushButton>("RzButton1", QString::fromUtf8("取消委托"));
    RzButton3 = MakeNamed<QPushButton>("RzButton3", QString::fromUtf8("取消"));

    auto* g = new QGridLayout(tbsUpdate);
    g->addWidget(Label9, 0, 0);
    g->addWidget(cmbBS2, 0, 1);
    g->addWidget(Label14, 0, 2);
    g->addWidget(edtCPrice2, 0, 3);
    g->addWidget(Label12, 1, 0);
    g->addWidget(cmbQty2, 1, 1);
    g->addWidget(Label13, 1, 2);
    g->addWidget(edtAmount2, 1, 3);
    g->addWidget(chbStop2, 2, 0);
    g->addWidget(edtStop2, 2, 1);
    g->addWidget(edtStopHint2, 2, 2, 1, 2);
    g->addWidget(chbLimit2, 3, 0);
    g->addWidget(edtLimit2, 3, 1);
    g->addWidget(edtLimitHint2, 3, 2, 1, 2);
    g->setRowStretch(4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk2);
    buttons->addWidget(RzButton1);
    buttons->addWidget(RzButton3);
    g->addLayout(buttons, 5, 0, 1, 4);

    auto* top = new QGridLayout;
    top->addWidget(Label19, 0, 0);
    top->addWidget(Label20, 0, 1);
    top->addWidget(Label2, 1, 0);
    top->addWidget(cmbPro, 1, 1);
    top->addWidget(Label3, 1, 2);
    top->addWidget(cmbType, 1, 3);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(lblTradeType);
    root->addWidget(PageControl1, 1);
    setFixedSize(460, 330);
}

void TfrmOrderPendDlg::ApplyLanguage()
{
    cmbType->setItemText(0, TranslateText("PendingBill", "挂单"));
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
    if (!dm || !dm->Pending || m_billId.empty() || !dm->Pending->FindBill(m_billId, bill, index)) return nullptr;
    return bill;
}

void TfrmOrderPendDlg::PreparePending(const std::string& billId)
{
    setWindowTitle(QStringLiteral("Pending Order # %1").arg(FromGbk(billId)));
    m_billId = billId;
    if (!PendingOrder()) throw std::runtime_error("not Found Bill");
    LoadPending();
    lblTradeType->setText(cmbType->currentText());
}

bool TfrmOrderPendDlg::ShowPending(const std::string& billId)
{
    PreparePending(billId);
    return exec() == Accepted;
}

void TfrmOrderPendDlg::SelectProduct(const std::string& symbol)
{
    for (std::size_t i = 0; i < m_symbolList.size(); ++i)
        if (model::SameSymbol(m_symbolList[i], symbol) && static_cast<int>(i) < cmbPro->count()) {
            cmbPro->setCurrentIndex(static_cast<int>(i));
            break;
        }
    m_product = nullptr;
    if (!Products() || !Products()->FindProduct(symbol, m_product)) return;
    const auto& p = *m_product;
    for (auto* e : {edtStop2, edtLimit2}) {
        e->SetDigits(p.Digit);
        e->setSingleStep(100 * p.dUnit);
    }
    edtStopHint2->setText(DistanceHint("距离委托价格 ", p.StopPips * p.dUnit, p.Digit));
    edtLimitHint2->setText(DistanceHint("距离委托价格 ", p.LimitPips * p.dUnit, p.Digit));
}

void TfrmOrderPendDlg::LoadPending()
{
    const auto* o = PendingOrder();
    SelectProduct(o->Symbol);
    const bool buy = o->itype == 1;
    cmbBS2->setCurrentIndex((buy ? 2 : 0) + (o->stype == "EL" ? 0 : 1));
    const double open = o->Qty - o->CloseQty;
    const std::string qtyList = AppDM() && AppDM()->Company ? AppDM()->Company->QtyList : std::string();
    const auto items = model::BuildQtyList(qtyList, m_lotFactor, open);
    FillCombo(cmbQty2, items);
    cmbQty2->setCurrentIndex(model::DefaultQtyIndex(items, m_lotFactor * open));
    const int digits = m_product ? m_product->Digit : 4;
    edtCPrice2->setText(PriceWithSeparators(o->OpenPrice, digits));
    edtAmount2->setText(QString::number(o->Amount - o->CloseAmount));
    edtStop2->setValue(o->Stop);
    edtLimit2->setValue(o->Limit);
    chbStop2->setChecked(o->Stop != 0);
    chbLimit2->setChecked(o->Limit != 0);
    if (!m_product) return;
    // Bounds measured from the entry price once; they do not follow the market.
    const double p = model::PipOfDigits(m_product->Digit);
    const double stopAt = buy ? o->OpenPrice - m_product->StopPips * p : o->OpenPrice + m_product->StopPips * p;
    const double limitAt = buy ? o->OpenPrice + m_product->LimitPips * p : o->OpenPrice - m_product->LimitPips * p;
    if (buy) {
        edtStop2->SetBounds(0, stopAt);
        edtLimit2->SetBounds(limitAt, 10000000);
    } else {
        edtStop2->SetBounds(stopAt, 10000000);
        edtLimit2->SetBounds(0, limitAt);
    }
}

void TfrmOrderPendDlg::prefill(QCheckBox* box, PriceSpinEdit* field, bool stop)
{
    field->setReadOnly(!box->isChecked());
    const auto* o = PendingOrder();
    if (!box->isChecked() || field->value() != 0 || !o || !m_product) return;
    const double p = model::PipOfDigits(m_product->Digit);
    const bool buy = o->itype == 1;
    const double pips = stop ? m_product->StopPips : m_product->LimitPips;
    const double sign = (buy == stop) ? -1 : 1;
    field->setValue(o->OpenPrice + sign * pips * p);
}

double TfrmOrderPendDlg::levelOf(const QCheckBox* box, const PriceSpinEdit* field) const
{
    return box->isChecked() ? field->value() : 0.0;
}

bool TfrmOrderPendDlg::CheckPendingLevels()
{
    edtStop2->SetAlarm(false);
    edtLimit2->SetAlarm(false);
    const auto* o = PendingOrder();
    if (!o || !m_product) return false;
    const auto failed = model::CheckPendingOrderLevels(*m_product, *o, levelOf(chbStop2, edtStop2),
                                                       levelOf(chbLimit2, edtLimit2));
    if (failed == model::TOrderField::Stop) edtStop2->SetAlarm(true);
    if (failed == model::TOrderField::Limit) edtLimit2->SetAlarm(true);
    return failed == model::TOrderField::None;
}

void TfrmOrderPendDlg::ModifyPending()
{
    if (!CheckPendingLevels()) return;
    auto* o = PendingOrder();
    o->Stop = levelOf(chbStop2, edtStop2);
    o->Limit = levelOf(chbLimit2, edtLimit2);
    std::string msg;
    auto* trading = Trading();
    if (trading && trading->ModifyOrder(*o, msg)) {
        done(Accepted);
        return;
    }
    ShowInfo(this, FromGbk(msg));
}

void TfrmOrderPendDlg::DeletePending()
{
    const auto* o = PendingOrder();
    std::string msg = "not Found Bill";
    auto* trading = Trading();
    if (o && trading && trading->CancelPendingOrder(*o, msg)) {
        done(Accepted);
        return;
    }
    ShowInfo(this, FromGbk(msg));
}

} // namespace zepora::ui
