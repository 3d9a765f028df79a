#pragma once

#include <QColor>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace zepora::ui {

// Colours of the price labels: bid (sell) green, ask (buy) red.
inline QColor BidColor() { return QColor(74, 185, 2); }
inline QColor AskColor() { return QColor(255, 11, 0); }

// A price with `digits` decimals, no separators.
QString FixedPrice(double value, int digits);
// A price with `digits` decimals and thousands separators.
QString PriceWithSeparators(double value, int digits);
// A number with up to 15 significant digits, as the result texts show prices.
std::string GeneralNumber(double value);
// "prefix" + distance with `digits` decimals; the prefix alone for 0.
QString DistanceHint(const char* utf8Prefix, double distance, int digits);
// Replaces the items of a quantity selector (code page 936 texts).
void FillCombo(QComboBox* combo, const std::vector<std::string>& items);
QStringList ComboItems(const QComboBox* combo);
void SetTextColor(QWidget* widget, const QColor& color);

} // namespace zepora::ui
