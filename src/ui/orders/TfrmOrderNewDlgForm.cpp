// The new-order dialog's controls and their layout.
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/OrderWidgets.h"
#include "ui/orders/PriceSpinEdit.h"
#include "ui/orders/TfrmOrderNewDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace zepora::ui {

namespace {

// Makes a bold quote label four points larger than the default font, in the given colour; each
// order page builds its bid label in BidColor and its ask label in AskColor.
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

// Creates a named price editor with its jump rule set; the market page's stop and limit editors
// and the entry-price editor turn the rule on, while the pending page's stop and limit editors
// turn it off.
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
    const OrderHeader header{.Label19 = Label19, .Label20 = Label20, .Label2 = Label2, .cmbPro = cmbPro,
                             .Label3 = Label3, .cmbType = cmbType, .lblTradeType = lblTradeType};
    // The second argument is false here, while the pending-order dialog passes true to the same
    // header builder.
    BuildOrderHeader(header, false);
    PageControl1 = MakeNamed<QStackedWidget>("PageControl1");
    tbsMO = buildMarketPage();
    tbsPend = buildPendingPage();
    // The market page goes into the stack first, so it has index 0 and is the page showing until
    // something switches the stack.
    PageControl1->addWidget(tbsMO);
    PageControl1->addWidget(tbsPend);
    // The waiting, success and failure pages are built into the same stack, so ShowPage can move
    // between entering an order and its outcome with a single setCurrentWidget.
    Result.Build(PageControl1);
    LayOutOrderDialog(this, header, PageControl1, 400);
}

QWidget* TfrmOrderNewDlg::buildMarketPage()
{
    auto* page = MakeNamed<QWidget>("tbsMO");
    rbSell0 = MakeNamed<QRadioButton>("rbSell0", QString::fromUtf8("卖出"));
    rbBuy0 = MakeNamed<QRadioButton>("rbBuy0", QString::fromUtf8("买入"));
    // Sell starts checked so the pair always has a side set; BuildOrder reads only the sell
    // button, and an unchecked sell button means buy.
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
    AddPairRow(g, 0, rbSell0, lblSell0, rbBuy0, lblBuy0);
    AddPairRow(g, 1, Label5, cmbQty, Label8, edtAmount);
    AddLevelRow(g, 2, chbStop, edtStop, edtStopHint);
    AddLevelRow(g, 3, chbLimit, edtLimit, edtLimitHint);
    // The buttons go in at grid row 5, so row 4 stays empty; the pending page likewise leaves the
    // row before its buttons empty.
    AddButtonRow(g, 5, {btnOK, RzButton2});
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
    // Unlike the side and quantity combos, the pending type combo gets its two entries once, here.
    cmbPendType->addItems({QString::fromUtf8("止盈"), QString::fromUtf8("止损")});
    Label12 = MakeLabel("Label12", "数量:");
    cmbQty2 = MakeNamed<QComboBox>("cmbQty2");
    Label13 = MakeLabel("Label13", "交易量：");
    edtAmount2 = MakeReadOnlyEdit("edtAmount2");
    Label14 = MakeLabel("Label14", "委托价格:");
    // The entry price the pending order waits for; BuildOrder copies this field into the order
    // whichever page is showing.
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
    AddPairRow(g, 0, rbSell, lblSell, rbBuy, lblBuy);
    // This row holds only the type label and combo, so every later row sits one lower than its
    // match on the market page.
    g->addWidget(Label11, 1, 0);
    g->addWidget(cmbPendType, 1, 1);
    AddPairRow(g, 2, Label12, cmbQty2, Label13, edtAmount2);
    AddLevelRow(g, 3, Label14, edtStopLimit, edtStopLimitHint);
    AddLevelRow(g, 4, chbStop2, edtStop2, edtStopHint2);
    AddLevelRow(g, 5, chbLimit2, edtLimit2, edtLimitHint2);
    AddButtonRow(g, 7, {RzButton1, RzButton3});
    return page;
}

} // namespace zepora::ui
