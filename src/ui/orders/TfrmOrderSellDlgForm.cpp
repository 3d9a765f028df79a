// The close dialog's controls and their layout.
#include "ui/orders/OrderFormat.h"
#include "ui/orders/OrderWidgets.h"
#include "ui/orders/PriceSpinEdit.h"
#include "ui/orders/TfrmOrderSellDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zepora::ui {

namespace {

QLineEdit* boldEdit(const char* name)
{
    auto* e = MakeReadOnlyEdit(name);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    return e;
}

QComboBox* readOnlyCombo(const char* name)
{
    auto* c = MakeNamed<QComboBox>(name);
    c->setEnabled(false);
    return c;
}

QHBoxLayout* buttonRow(QPushButton* a, QPushButton* b)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

} // namespace

void TfrmOrderSellDlg::buildForm()
{
    setObjectName(QStringLiteral("frmOrderSellDlg"));
    setWindowTitle(QStringLiteral("frmOrderSellDlg"));
    Label19 = MakeLabel("Label19", "当前账号：");
    Label20 = MakeLabel("Label20", "");
    Label2 = MakeLabel("Label2", "交易商品：");
    cmbPro = readOnlyCombo("cmbPro");
    Label3 = MakeLabel("Label3", "类型：");
    cmbType = MakeNamed<QComboBox>("cmbType");
    lblTradeType = MakeLabel("lblTradeType", "");
    QFont bold = lblTradeType->font();
    bold.setBold(true);
    lblTradeType->setFont(bold);
    PageControl1 = MakeNamed<QStackedWidget>("PageControl1");
    tbsClose = buildClosePage();
    tbsUpdate = buildModifyPage();
    PageControl1->addWidget(tbsClose);
    PageControl1->addWidget(tbsUpdate);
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
    setFixedSize(460, 380);
}

QWidget* TfrmOrderSellDlg::buildClosePage()
{
    auto* page = MakeNamed<QWidget>("tbsClose");
    Label1 = MakeLabel("Label1", "订单类型:");
    cmbBS = readOnlyCombo("cmbBS");
    Label6 = MakeLabel("Label6", "当前价格：");
    edtCPrice = boldEdit("edtCPrice");
    Label5 = MakeLabel("Label5", "数量：");
    cmbQty = MakeNamed<QComboBox>("cmbQty");
    Label8 = MakeLabel("Label8", "交易量：");
    edtAmount = MakeReadOnlyEdit("edtAmount");
    Label10 = MakeLabel("Label10", "开仓价格：");
    RzEdit2 = MakeReadOnlyEdit("RzEdit2");
    Label4 = MakeLabel("Label4", "浮动盈亏:");
    sEdit1 = MakeReadOnlyEdit("sEdit1");
    Label7 = MakeLabel("Label7", "订单号:");
    sEdit2 = MakeReadOnlyEdit("sEdit2");
    btnOK = MakeNamed<QPushButton>("btnOK", QString::fromUtf8("提交"));
    RzButton2 = MakeNamed<QPushButton>("RzButton2", QString::fromUtf8("取消"));
    auto* g = new QGridLayout(page);
    g->addWidget(Label1, 0, 0);
    g->addWidget(cmbBS, 0, 1);
    g->addWidget(Label6, 0, 2);
    g->addWidget(edtCPrice, 0, 3);
    g->addWidget(Label5, 1, 0);
    g->addWidget(cmbQty, 1, 1);
    g->addWidget(Label8, 1, 2);
    g->addWidget(edtAmount, 1, 3);
    g->addWidget(Label10, 2, 0);
    g->addWidget(RzEdit2, 2, 1);
    g->addWidget(Label4, 2, 2);
    g->addWidget(sEdit1, 2, 3);
    g->addWidget(Label7, 3, 0);
    g->addWidget(sEdit2, 3, 1);
    g->setRowStretch(4, 1);
    g->addLayout(buttonRow(btnOK, RzButton2), 5, 0, 1, 4);
    return page;
}

QWidget* TfrmOrderSellDlg::buildModifyPage()
{
    auto* page = MakeNamed<QWidget>("tbsUpdate");
    Label9 = MakeLabel("Label9", "订单类型:");
    cmbBS2 = readOnlyCombo("cmbBS2");
    Label14 = MakeLabel("Label14", "当前价格：");
    edtCPrice2 = boldEdit("edtCPrice2");
    Label12 = MakeLabel("Label12", "数量:");
    cmbQty2 = readOnlyCombo("cmbQty2");
    Label13 = MakeLabel("Label13", "交易量：");
    edtAmount2 = MakeReadOnlyEdit("edtAmount2");
    chbStop2 = MakeNamed<QCheckBox>("chbStop2", QString::fromUtf8("止损:"));
    edtStop2 = MakeNamed<PriceSpinEdit>("edtStop2");
    edtStopHint2 = MakeReadOnlyEdit("edtStopHint2");
    chbLimit2 = MakeNamed<QCheckBox>("chbLimit2", QString::fromUtf8("止盈:"));
    edtLimit2 = MakeNamed<PriceSpinEdit>("edtLimit2");
    edtLimitHint2 = MakeReadOnlyEdit("edtLimitHint2");
    btnOk2 = MakeNamed<QPushButton>("btnOk2", QString::fromUtf8("提交"));
    RzButton3 = MakeNamed<QPushButton>("RzButton3", QString::fromUtf8("取消"));
    auto* g = new QGridLayout(page);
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
    g->addLayout(buttonRow(btnOk2, RzButton3), 5, 0, 1, 4);
    return page;
}

} // namespace zepora::ui
