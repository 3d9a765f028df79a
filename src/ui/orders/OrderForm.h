#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace zepora::model {
class TCustomerItem;
class TProductItem;
class TProducts;
}

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

class PriceSpinEdit;

// The rows every order dialog opens with (account, product, order kind and the kind's caption),
// bound to the dialog's own members so the controls keep their names.
struct OrderHeader {
    QLabel*& Label19;
    QLabel*& Label20;
    QLabel*& Label2;
    QComboBox*& cmbPro;
    QLabel*& Label3;
    QComboBox*& cmbType;
    QLabel*& lblTradeType;
};

// A dialog that works on an existing bill shows its product but does not let it change.
void BuildOrderHeader(const OrderHeader& header, bool productFixed);
// Puts the header rows above the pages and fixes the dialog's size.
void LayOutOrderDialog(QDialog* dialog, const OrderHeader& header, QStackedWidget* pages, int height);

// The change page of an existing bill (its side, price, quantity and amount above its stop-loss and
// take-profit), shared by the open-position and the pending-order dialogs.
struct LevelRows {
    QLabel*& Label9;
    QComboBox*& cmbBS2;
    QLabel*& Label14;
    QLineEdit*& edtCPrice2;
    QLabel*& Label12;
    QComboBox*& cmbQty2;
    QLabel*& Label13;
    QLineEdit*& edtAmount2;
    QCheckBox*& chbStop2;
    PriceSpinEdit*& edtStop2;
    QLineEdit*& edtStopHint2;
    QCheckBox*& chbLimit2;
    PriceSpinEdit*& edtLimit2;
    QLineEdit*& edtLimitHint2;
};

// Lays the rows out on page in rows 0 to 3 and returns the page's grid for the buttons.
QGridLayout* BuildLevelRows(QWidget* page, const LevelRows& rows, const char* utf8SideCaption,
                            const char* utf8PriceCaption);

// Two label-and-control pairs side by side on one grid row.
void AddPairRow(QGridLayout* grid, int row, QWidget* label, QWidget* control, QWidget* label2, QWidget* control2);
// A level's check box (or caption), its price field and the distance hint over the last two columns.
void AddLevelRow(QGridLayout* grid, int row, QWidget* box, QWidget* field, QWidget* hint);
// The buttons right-aligned on `row`, below a stretching empty row.
void AddButtonRow(QGridLayout* grid, int row, std::initializer_list<QPushButton*> buttons);

// Fills the product box with the tradable products and remembers their symbols in the same order.
void FillProducts(QComboBox* cmbPro, std::vector<std::string>& symbols, const model::TProducts* products);
// What a dialog on an existing bill shows before the bill is loaded: the tradable products, the account,
// and the levels read-only until their boxes are ticked. Returns the account's lot factor (1 without one).
double StartBillForm(const LevelRows& rows, QComboBox* cmbPro, QLabel* Label20, std::vector<std::string>& symbols,
                     const model::TProducts* products, const model::TCustomerItem* customer);
// Shows symbol in the product box when the box lists it and sets the stop-loss and take-profit fields to
// its product's decimals and step, with hints of the minimum distances measured from what utf8HintPrefix
// names. Returns the product, or null when the product list lacks it (the fields are left as they are).
model::TProductItem* SelectLevelProduct(model::TProducts* products, QComboBox* cmbPro,
                                        const std::vector<std::string>& symbols, const std::string& symbol,
                                        const LevelRows& rows, const char* utf8HintPrefix);

// The factor between the account's quantities and standard units (its unit size over 100000).
double LotFactorOf(const model::TCustomerItem& customer);
// The quantity choices of the company's list (or the built-in one), cut at openQty standard units when
// it is not 0 (what is left open of an existing bill).
std::vector<std::string> QtyChoices(const session::TAppDM* dm, double lotFactor, double openQty);

} // namespace zepora::ui
