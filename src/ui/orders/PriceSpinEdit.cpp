#include "ui/orders/PriceSpinEdit.h"

#include "model/OrderRules.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

namespace zepora::ui {

PriceSpinEdit::PriceSpinEdit(QWidget* parent) : QDoubleSpinBox(parent)
{
    // No price is negative, and none exceeds the largest upper bound of the order dialogs' fields; the
    // bounds of the design inside that are applied by the arrow rule and the submission check.
    setRange(0, model::kMaxPendingLevel);
    setDecimals(4);
    setValue(0);
    setKeyboardTracking(false);
    // Prices are typed and shown with a decimal point, as everywhere else in the terminal.
    setLocale(QLocale::c());
}

void PriceSpinEdit::SetDigits(int digits)
{
    setDecimals(digits < 0 ? 0 : digits);
}

void PriceSpinEdit::SetBounds(double lower, double upper)
{
    m_lower = lower;
    m_upper = upper;
}

double PriceSpinEdit::clampToBounds(double v) const
{
    if (m_upper > m_lower) {
        if (v < m_lower) return m_lower;
        if (v > m_upper) return m_upper;
    }
    return v;
}

void PriceSpinEdit::SetAlarm(bool red)
{
    m_alarm = red;
    QPalette pal = lineEdit()->palette();
    pal.setColor(QPalette::Text, red ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::Text));
    lineEdit()->setPalette(pal);
}

void PriceSpinEdit::stepBy(int steps)
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    const double v = value();
    if (!m_jumpRule || (v != 0 && v != singleStep())) {
        setValue(clampToBounds(v + steps * singleStep()));
        return;
    }
    if (m_lower != 0)
        setValue(m_lower);
    else if (m_upper != 0)
        setValue(m_upper);
}

} // namespace zepora::ui
