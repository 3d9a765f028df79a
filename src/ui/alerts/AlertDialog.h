#pragma once

#include "model/PriceAlert.h"
#include "ui/alerts/AlertTexts.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace zepora::model {
class TProducts;
}

namespace zepora::ui {

// Reads a typed price: a plain decimal number ("." as the point), finite, above zero, with at most
// `digits` decimals. False for anything else.
bool ParseAlertPrice(const QString& text, int digits, double& price);

// Makes or changes one price alert: symbol, watched side, condition, price (the product's decimals, a red
// field while it is not a valid price), note, repeat, expiry and sound, with the symbol's current bid and ask.
// A formula alert has a formula, a bar period and whether it is evaluated on every tick instead of a side,
// condition and price; the formula is compiled as it is typed and the engine's error shown under it.
class AlertDialog : public QDialog {
    Q_OBJECT
public:
    AlertDialog(model::TProducts& products, const AlertTexts& texts, const model::PriceAlert& alert,
                QWidget* parent = nullptr);

    // The alert as the fields give it (id, state and times kept from the one given).
    model::PriceAlert alert() const;
    bool priceValid() const { return m_priceValid; }
    bool formulaValid() const { return m_formulaValid; }
    // What OK takes: a valid price for a price alert, a formula that compiles for a formula alert.
    bool valid() const { return isFormula() ? m_formulaValid : m_priceValid; }
    bool isFormula() const;
    void setFormulaKind(bool formula);

    QComboBox* symbolBox() const { return m_symbol; }
    QLineEdit* priceEdit() const { return m_price; }
    QLabel* quoteLabel() const { return m_quote; }
    QDialogButtonBox* buttons() const { return m_buttons; }
    QLineEdit* formulaEdit() const { return m_formula; }
    QLabel* formulaError() const { return m_formulaError; }
    QComboBox* periodBox() const { return m_period; }

private:
    void build();
    void symbolChanged();
    void checkPrice();
    void checkFormula();
    void buildFormulaRows(QFormLayout& form);
    void showKind();
    void enableOk();
    void showQuote();
    int digits() const;

    model::TProducts& m_products;
    AlertTexts m_texts;
    model::PriceAlert m_alert;
    QComboBox *m_symbol, *m_side, *m_condition, *m_kind, *m_period;
    QLineEdit* m_formula;
    QLabel* m_formulaError;
    QCheckBox* m_everyTick;
    QFormLayout* m_form;
    QLineEdit *m_price, *m_note;
    QSpinBox* m_repeat;
    QCheckBox *m_expires, *m_sound;
    QDateTimeEdit* m_expiry;
    QLabel* m_quote;
    QDialogButtonBox* m_buttons;
    QTimer m_quoteTimer;
    bool m_priceValid = false;
    bool m_formulaValid = false;
};

} // namespace zepora::ui
