#pragma once

#include "model/PriceAlert.h"
#include "ui/alerts/AlertTexts.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDialogButtonBox;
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
class AlertDialog : public QDialog {
    Q_OBJECT
public:
    AlertDialog(model::TProducts& products, const AlertTexts& texts, const model::PriceAlert& alert,
                QWidget* parent = nullptr);

    // The alert as the fields give it (id, state and times kept from the one given).
    model::PriceAlert alert() const;
    bool priceValid() const { return m_priceValid; }

    QComboBox* symbolBox() const { return m_symbol; }
    QLineEdit* priceEdit() const { return m_price; }
    QLabel* quoteLabel() const { return m_quote; }
    QDialogButtonBox* buttons() const { return m_buttons; }

private:
    void build();
    void symbolChanged();
    void checkPrice();
    void showQuote();
    int digits() const;

    model::TProducts& m_products;
    AlertTexts m_texts;
    model::PriceAlert m_alert;
    QComboBox *m_symbol, *m_side, *m_condition;
    QLineEdit *m_price, *m_note;
    QSpinBox* m_repeat;
    QCheckBox *m_expires, *m_sound;
    QDateTimeEdit* m_expiry;
    QLabel* m_quote;
    QDialogButtonBox* m_buttons;
    QTimer m_quoteTimer;
    bool m_priceValid = false;
};

} // namespace zepora::ui
