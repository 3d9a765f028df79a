#pragma once

#include <QString>

#include <string_view>

namespace zepora::model {
class TProducts;
}

namespace zepora::ui {

// How the order grids write numbers and times.
QString PriceText(int digits, double value, bool blankZero, bool thousands = false);
QString MoneyText(double value, bool blankZero = false);
// Units of an open amount: 2 decimals below 0.1 unit, 1 otherwise.
QString QuantityText(model::TProducts& products, std::string_view symbol, double amount, bool thousands = false);
// "yyyy.mm.dd hh:nn"; empty for 0, only the time for a value below one day.
QString DateTimeText(double value);

} // namespace zepora::ui
