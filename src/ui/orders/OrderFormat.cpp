/*
 * Formatting and control helpers shared by the order dialogs. Prices go through the core number
 * formatters and come back as QString, quantity texts are decoded from code page 936 into combo
 * boxes, and one helper recolours both text roles of a widget's palette.
 */
#include "ui/orders/OrderFormat.h"

#include "core/NumberFormat.h"
#include "ui/common/GbkText.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QWidget>

namespace zepora::ui {

QString FixedPrice(double value, int digits)
{
    return QString::fromStdString(core::FormatPlain(digits, false, "", value));
}

QString PriceWithSeparators(double value, int digits)
{
    return QString::fromStdString(core::FormatMoney(digits, false, "", value));
}

std::string GeneralNumber(double value)
{
    return core::GeneralNumberText(value);
}

QString DistanceHint(const char* utf8Prefix, double distance, int digits)
{
    // Only a distance of exactly 0 drops the number and leaves the prefix alone.
    return QString::fromUtf8(utf8Prefix) + (distance == 0 ? QString() : FixedPrice(distance, digits));
}

void FillCombo(QComboBox* combo, const std::vector<std::string>& items)
{
    // Blocking signals keeps clear() and the refill from running index-changed handlers, such as
    // the amount recomputation, on a half-filled box. The blocker is released when the function
    // returns.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto& item : items) combo->addItem(FromGbk(item));
}

QStringList ComboItems(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette pal = widget->palette();
    // Setting both roles lets labels, which draw with WindowText, and edits, which draw with Text,
    // take the colour.
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    widget->setPalette(pal);
}

} // namespace zepora::ui
