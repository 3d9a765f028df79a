// The close dialog's controls and their layout.
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/OrderWidgets.h"
#include "ui/orders/PriceSpinEdit.h"
#include "ui/orders/TfrmOrderSellDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace zepora::ui {

// The controls are created into the public member pointers and then laid out. The stack holds the
// close page, then the modify page, then Result's pages; ShowPage switches between them.
void TfrmOrderSellDlg::buildForm()
{
    setObjectName(QStringLiteral("frmOrderSellDlg"));
    setWindowTitle(QStringLiteral("frmOrderSellDlg"));
    const OrderHeader header{.Label19 = Label19, .Label20 = Label20, .Label2 = Label2, .cmbPro = cmbPro,
                             .Label3 = Label3, .cmbType = cmbType, .lblTradeType = lblTradeType};
    BuildOrderHeader(header, true);
    PageControl1 = MakeNamed<QStackedWidget>("PageControl1");
    // The pages are built and then added in this order, so the close page is the stack's first
    // page.
    tbsClose = buildClosePage();
    tbsUpdate = buildModifyPage();
    PageControl1->addWidget(tbsClose);
    PageControl1->addWidget(tbsUpdate);
    // Result is handed the stack so that it can add the pages a sent close switches to: waiting,
    // failed and OK.
    Result.Build(PageControl1);
    LayOutOrderDialog(this, header, PageControl1, 380);
}

QWidget* TfrmOrderSellDlg::buildClosePage()
{
    auto* page = MakeNamed<QWidget>("tbsClose");
    Label1 = MakeLabel("Label1", "订单类型:");
    cmbBS = MakeFixedCombo("cmbBS");
    Label6 = MakeLabel("Label6", "当前价格：");
    edtCPrice = MakeBold(MakeReadOnlyEdit("edtCPrice"));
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
    // Each pair row places two label and field pairs side by side. Row 3 holds only the bill
    // number, row 4 stays empty, and the buttons sit on row 5, matching the modify page.
    auto* g = new QGridLayout(page);
    AddPairRow(g, 0, Label1, cmbBS, Label6, edtCPrice);
    AddPairRow(g, 1, Label5, cmbQty, Label8, edtAmount);
    AddPairRow(g, 2, Label10, RzEdit2, Label4, sEdit1);
    g->addWidget(Label7, 3, 0);
    g->addWidget(sEdit2, 3, 1);
    AddButtonRow(g, 5, {btnOK, RzButton2});
    return page;
}

QWidget* TfrmOrderSellDlg::buildModifyPage()
{
    auto* page = MakeNamed<QWidget>("tbsUpdate");
    // BuildLevelRows lays out the side, price, quantity, amount and the stop and limit rows of the
    // modify page from the controls gathered by levelRows().
    auto* g = BuildLevelRows(page, levelRows(), "订单类型:", "当前价格：");
    btnOk2 = MakeNamed<QPushButton>("btnOk2", QString::fromUtf8("提交"));
    RzButton3 = MakeNamed<QPushButton>("RzButton3", QString::fromUtf8("取消"));
    // Row 5 here too, so both pages keep their buttons at the same grid row.
    AddButtonRow(g, 5, {btnOk2, RzButton3});
    return page;
}

// Gathers the modify page's control members into one LevelRows value, the form BuildLevelRows
// takes.
LevelRows TfrmOrderSellDlg::levelRows()
{
    return {.Label9 = Label9, .cmbBS2 = cmbBS2, .Label14 = Label14, .edtCPrice2 = edtCPrice2, .Label12 = Label12,
            .cmbQty2 = cmbQty2, .Label13 = Label13, .edtAmount2 = edtAmount2, .chbStop2 = chbStop2,
            .edtStop2 = edtStop2, .edtStopHint2 = edtStopHint2, .chbLimit2 = chbLimit2, .edtLimit2 = edtLimit2,
            .edtLimitHint2 = edtLimitHint2};
}

} // namespace zepora::ui
