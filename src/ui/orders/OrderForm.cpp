// The controls, rows and start-up steps the order dialogs share.
#include "ui/orders/OrderForm.h"

#include "model/OrderRules.h"
#include "model/TCustomerItem.h"
#include "model/TProducts.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/orders/OrderFormat.h"
#include "ui/orders/OrderWidgets.h"
#include "ui/orders/PriceSpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zepora::ui {

// header is const, but its members are references, so these assignments set the dialog's own
// control pointers.
void BuildOrderHeader(const OrderHeader& header, bool productFixed)
{
    header.Label19 = MakeLabel("Label19", "当前账号：");
    header.Label20 = MakeLabel("Label20", "");
    header.Label2 = MakeLabel("Label2", "交易商品：");
    // With productFixed, the product box is created disabled and only displays the bill's product.
    header.cmbPro = productFixed ? MakeFixedCombo("cmbPro") : MakeNamed<QComboBox>("cmbPro");
    header.Label3 = MakeLabel("Label3", "类型：");
    header.cmbType = MakeNamed<QComboBox>("cmbType");
    header.lblTradeType = MakeBold(MakeLabel("lblTradeType", ""));
}

// The controls made by BuildOrderHeader have no parent. Putting them into layouts under the dialog
// makes them its children. Only the height varies between dialogs; the width is always 460.
void LayOutOrderDialog(QDialog* dialog, const OrderHeader& header, QStackedWidget* pages, int height)
{
    auto* top = new QGridLayout;
    top->addWidget(header.Label19, 0, 0);
    top->addWidget(header.Label20, 0, 1);
    AddPairRow(top, 1, header.Label2, header.cmbPro, header.Label3, header.cmbType);
    auto* root = new QVBoxLayout(dialog);
    root->addLayout(top);
    root->addWidget(header.lblTradeType);
    root->addWidget(pages, 1);
    dialog->setFixedSize(460, height);
}

QGridLayout* BuildLevelRows(QWidget* page, const LevelRows& rows, const char* utf8SideCaption,
                            const char* utf8PriceCaption)
{
    rows.Label9 = MakeLabel("Label9", utf8SideCaption);
    rows.cmbBS2 = MakeFixedCombo("cmbBS2");
    rows.Label14 = MakeLabel("Label14", utf8PriceCaption);
    rows.edtCPrice2 = MakeBold(MakeReadOnlyEdit("edtCPrice2"));
    rows.Label12 = MakeLabel("Label12", "数量:");
    rows.cmbQty2 = MakeFixedCombo("cmbQty2");
    rows.Label13 = MakeLabel("Label13", "交易量：");
    rows.edtAmount2 = MakeReadOnlyEdit("edtAmount2");
    rows.chbStop2 = MakeNamed<QCheckBox>("chbStop2", QString::fromUtf8("止损:"));
    rows.edtStop2 = MakeNamed<PriceSpinEdit>("edtStop2");
    rows.edtStopHint2 = MakeReadOnlyEdit("edtStopHint2");
    rows.chbLimit2 = MakeNamed<QCheckBox>("chbLimit2", QString::fromUtf8("止盈:"));
    rows.edtLimit2 = MakeNamed<PriceSpinEdit>("edtLimit2");
    rows.edtLimitHint2 = MakeReadOnlyEdit("edtLimitHint2");

    // Rows 4 and up stay free for the caller, which places its buttons through the returned grid.
    auto* g = new QGridLayout(page);
    AddPairRow(g, 0, rows.Label9, rows.cmbBS2, rows.Label14, rows.edtCPrice2);
    AddPairRow(g, 1, rows.Label12, rows.cmbQty2, rows.Label13, rows.edtAmount2);
    AddLevelRow(g, 2, rows.chbStop2, rows.edtStop2, rows.edtStopHint2);
    AddLevelRow(g, 3, rows.chbLimit2, rows.edtLimit2, rows.edtLimitHint2);
    return g;
}

void AddPairRow(QGridLayout* grid, int row, QWidget* label, QWidget* control, QWidget* label2, QWidget* control2)
{
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
    grid->addWidget(label2, row, 2);
    grid->addWidget(control2, row, 3);
}

void AddLevelRow(QGridLayout* grid, int row, QWidget* box, QWidget* field, QWidget* hint)
{
    grid->addWidget(box, row, 0);
    grid->addWidget(field, row, 1);
    // The hint spans columns 2 and 3, under the right-hand pair of the rows above.
    grid->addWidget(hint, row, 2, 1, 2);
}

void AddButtonRow(QGridLayout* grid, int row, std::initializer_list<QPushButton*> buttons)
{
    auto* line = new QHBoxLayout;
    line->addStretch();
    for (auto* b : buttons) line->addWidget(b);
    // The empty row above the buttons takes the extra height, which pushes the buttons to the
    // bottom of the page. For example, row 5 makes row 4 stretch.
    grid->setRowStretch(row - 1, 1);
    grid->addLayout(line, row, 0, 1, 4);
}

void FillProducts(QComboBox* cmbPro, std::vector<std::string>& symbols, const model::TProducts* products)
{
    // Without a product list, both the box and symbols stay unchanged.
    if (!products) return;
    for (int i = 0; i < products->Count(); ++i) {
        const auto* p = products->Items(i);
        // Only products with State 1 are listed. Item i of the box matches symbols[i] only if both
        // started empty or in step, which the callers must keep true.
        if (p->State != 1) continue;
        symbols.push_back(p->Symbol);
        cmbPro->addItem(FromGbk(p->sName));
    }
}

double StartBillForm(const LevelRows& rows, QComboBox* cmbPro, QLabel* Label20, std::vector<std::string>& symbols,
                     const model::TProducts* products, const model::TCustomerItem* customer)
{
    FillProducts(cmbPro, symbols, products);
    // The levels stay read-only until their check boxes are ticked; the dialogs connect the boxes
    // to undo this.
    rows.edtStop2->setReadOnly(true);
    rows.edtLimit2->setReadOnly(true);
    // Without a customer, Label20 keeps its empty text and the lot factor defaults to 1.
    if (!customer) return 1;
    Label20->setText(FromGbk(customer->CustId));
    return LotFactorOf(*customer);
}

model::TProductItem* SelectLevelProduct(model::TProducts* products, QComboBox* cmbPro,
                                        const std::vector<std::string>& symbols, const std::string& symbol,
                                        const LevelRows& rows, const char* utf8HintPrefix)
{
    // If the symbol is not listed, or its index is past the box's end, the box keeps its current
    // choice. The change is not signal-blocked, so the box's index-changed handlers run.
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (model::SameSymbol(symbols[i], symbol) && static_cast<int>(i) < cmbPro->count()) {
            cmbPro->setCurrentIndex(static_cast<int>(i));
            break;
        }
    model::TProductItem* product = nullptr;
    // If the product is missing, the function returns before touching the fields, so they keep
    // their earlier decimals, step and hints.
    if (!products || !products->FindProduct(symbol, product)) return nullptr;
    for (auto* e : {rows.edtStop2, rows.edtLimit2}) {
        e->SetDigits(product->Digit);
        // For example, with dUnit 0.0001, an arrow moves the price by 0.01.
        e->setSingleStep(100 * product->dUnit);
    }
    // For example, with StopPips 30, dUnit 0.0001 and Digit 4, the hint is the prefix followed by
    // "0.0030". If StopPips is 0, only the prefix is shown.
    rows.edtStopHint2->setText(DistanceHint(utf8HintPrefix, product->StopPips * product->dUnit, product->Digit));
    rows.edtLimitHint2->setText(DistanceHint(utf8HintPrefix, product->LimitPips * product->dUnit, product->Digit));
    return product;
}

// For example, a UnitSize of 10000 gives a factor of 0.1, and 100000 gives 1.
double LotFactorOf(const model::TCustomerItem& customer)
{
    // Extended precision for the factor, kept as a double as the quantities are compared with it.
    return static_cast<double>(static_cast<long double>(customer.UnitSize) / 100000.0L);
}

std::vector<std::string> QtyChoices(const session::TAppDM* dm, double lotFactor, double openQty)
{
    // Without a session or a company, an empty list text is passed, and BuildQtyList chooses the
    // quantities.
    const std::string qtyList = dm && dm->Company ? dm->Company->QtyList : std::string();
    return model::BuildQtyList(qtyList, lotFactor, openQty);
}

} // namespace zepora::ui
