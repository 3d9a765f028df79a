// The new-order dialog's controls and their layout.
#include "ui/orders/OrderFormat.h"
#include "ui/orders/OrderWidgets.h"
#include "ui/orders/PriceSpinEdit.h"
#include "ui/orders/TfrmOrderNewDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zepora::ui {

namespace {

QLabel* priceLabel(const char* name, const QColor& color)
{
    auto* l = MakeNamed<QLabel>(name);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    l->setFont(f);
    SetTextColor(l, color);
    return l;
}

PriceSpinEdit* priceField(const char* name, bool jumpRule)
{
    auto* e = MakeNamed<PriceSpinEdit>(name);
    e->SetJumpRule(jumpRule);
    return e;
}

} // namespace

void TfrmOrderNewDlg::buildForm()
{
    setObjectName(QStringLiteral("frmOrderNewDlg"));
    setWindowTitle(QString::fromUtf8("订单"));
    Label19 = MakeLabel("Label19", "当前账号：");
    Label20 = MakeLabel("Label20", "");
    Label2 = MakeLabel("Label2", "交易商品：");
    cmbPro = MakeNamed<QComboBox>("cmbPro");
    Label3 = MakeLabel("Label3", "类型：");
    cmbType = MakeNamed<QComboBox>("cmbType");
    lblTradeType = MakeLabel("lblTradeType", "");
    QFont bold = lblTradeType->font();
    bold.setBold(true);
    lblTradeType->setFont(bold);
    PageControl1 = MakeNamed<QStackedWidget>("PageControl1");
    tbsMO = buildMarketPage();
    tbsPend = buildPendingPage();
    PageControl1->addWidget(tbsMO);
    PageControl1->addWidget(tbsPend);
    Result.Build(PageControl1);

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
    setFixedSize(460, 400);
}

QWidget* TfrmOrderNewDlg::buildMarketPage()
{
    auto* page = MakeNamed<QWidget>("tbsMO");
    rbSell0 = MakeNamed<QRadioButton>("rbSell0", QString::fromUtf8("卖出"));
    rbBuy0 = MakeNamed<QRadioButton>("rbBuy0", QString::fromUtf8("买入"));
    rbSell0->setChecked(true);
    lblSell0 = priceLabel("lblSell0", BidColor());
    lblBuy0 = priceLabel("lblBuy0", AskColor());
    Label5 = MakeLabel("Label5", "数量：");
    cmbQty = MakeNamed<QComboBox>("cmbQty");
    Label8 = MakeLabel("Label8", "交易量：");
    edtAmount = MakeReadOnlyEdit("edtAmount");
    chbStop = MakeNamed<QCheckBox>("chbStop", QString::fromUtf8("止损"));
    edtStop = priceField("edtStop", true);
    edtStopHint = MakeReadOnlyEdit("edtStopHint");
    chbLimit = MakeNamed<QCheckBox>("chbLimit", QString::fromUtf8("止盈"));
    edtLimit = priceField("edtLimit", true);
    edtLimitHint = MakeReadOnlyEdit("edtLimitHint");
    btnOK = MakeNamed<QPushButton>("btnOK", QString::fromUtf8("提交"));
    RzButton2 = MakeNamed<QPushButton>("RzButton2", QString::fromUtf8("取消"));

    auto* g = new QGridLayout(page);
    g->addWidget(rbSell0, 0, 0);
    g->addWidget(lblSell0, 0, 1);
    g->addWidget(rbBuy0, 0, 2);
    g->addWidget(lblBuy0, 0, 3);
    g->addWidget(Label5, 1, 0);
    g->addWidget(cmbQty, 1, 1);
    g->addWidget(Label8, 1, 2);
    g->addWidget(edtAmount, 1, 3);
    g->addWidget(chbStop, 2, 0);
    g->addWidget(edtStop, 2, 1);
    g->addWidget(edtStopHint, 2, 2, 1, 2);
    g->addWidget(chbLimit, 3, 0);
    g->addWidget(edtLimit, 3, 1);
    g->addWidget(edtLimitHint, 3, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(RzButton2);
    g->setRowStretch(4, 1);
    g->addLayout(buttons, 5, 0, 1, 4);
    return page;
}

QWidget* TfrmOrderNewDlg::buildPendingPage()
{
    auto* page = MakeNamed<QWidget>("tbsPend");
    rbSell = MakeNamed<QRadioButton>("rbSell", QString::fromUtf8("卖出"));
    rbBuy = MakeNamed<QRadioButton>("rbBuy", QString::fromUtf8("买入"));
    rbSell->setChecked(true);
    lblSell = priceLabel("lblSell", BidColor());
    lblBuy = priceLabel("lblBuy", AskColor());
    Label11 = MakeLabel("Label11", "类别:", 99);
    cmbPendType = MakeNamed<QComboBox>("cmbPendType");
    cmbPendType->addItems({QString::fromUtf8("止盈"), QString::fromUtf8("止损")});
    Label12 = MakeLabel("Label12", "数量:");
    cmbQty2 = MakeNamed<QComboBox>("cmbQty2");
    Label13 = MakeLabel("Label13", "交易量：");
    edtAmount2 = MakeReadOnlyEdit("edtAmount2");
    Label14 = MakeLabel("Label14", "委托价格:");
    edtStopLimit = priceField("edtStopLimit", true);
    edtStopLimitHint = MakeReadOnlyEdit("edtStopLimitHint");
    chbStop2 = MakeNamed<QCheckBox>("chbStop2", QString::fromUtf8("止损"));
    edtStop2 = priceField("edtStop2", false);
    edtStopHint2 = MakeReadOnlyEdit("edtStopHint2");
    chbLimit2 = MakeNamed<QCheckBox>("chbLimit2", QString::fromUtf8("止盈"));
    edtLimit2 = priceField("edtLimit2", false);
    edtLimitHint2 = MakeReadOnlyEdit("edtLimitHint2");
    RzButton1 = MakeNamed<QPushButton>("RzButton1", QString::fromUtf8("提交"));
    RzButton3 = MakeNamed<QPushButton>("RzButton3", QString::fromUtf8("取消"));

    auto* g = new QGridLayout(page);
    g->addWidget(rbSell, 0, 0);
    g->addWidget(lblSell, 0, 1);
    g->addWidget(rbBuy, 0, 2);
    g->addWidget(lblBuy, 0, 3);
    g->addWidget(Label11, 1, 0);
    g->addWidget(cmbPendType, 1, 1);
    g->addWidget(Label12, 2, 0);
    g->addWidget(cmbQty2, 2, 1);
    g->addWidget(Label13, 2, 2);
    g->addWidget(edtAmount2, 2, 3);
    g->addWidget(Label14, 3, 0);
    g->addWidget(edtStopLimit, 3, 1);
    g->addWidget(edtStopLimitHint, 3, 2, 1, 2);
    g->addWidget(chbStop2, 4, 0);
    g->addWidget(edtStop2, 4, 1);
    g->addWidget(edtStopHint2, 4, 2, 1, 2);
    g->addWidget(chbLimit2, 5, 0);
    g->addWidget(edtLimit2, 5, 1);
    g->addWidget(edtLimitHint2, 5, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzButton1);
    buttons->addWidget(RzButton3);
    g->setRowStretch(6, 1);
    g->addLayout(buttons, 7, 0, 1, 4);
    return page;
}

} // namespace zepora::ui
