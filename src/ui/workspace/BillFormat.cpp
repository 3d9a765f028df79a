/*
 * Formats numbers and times for the order grids as QString through core's formatters; `thousands`
 * picks FormatMoney, with separators, over FormatPlain.
 */
#include "ui/workspace/BillFormat.h"

#include "core/DateTimeUtils.h"
#include "core/NumberFormat.h"
#include "model/TProducts.h"

namespace zepora::ui {

QString PriceText(int digits, double value, bool blankZero, bool thousands)
{
    return QString::fromStdString(thousands ? core::FormatMoney(digits, blankZero, "", value)
                                            : core::FormatPlain(digits, blankZero, "", value));
}

QString MoneyText(double value, bool blankZero)
{
    return QString::fromStdString(core::FormatMoney(2, blankZero, "", value));
}

QString QuantityText(model::TProducts& products, std::string_view symbol, double amount, bool thousands)
{
    const double units = products.AmountToUnits(symbol, amount);
    // For example, 0.05 units gives "0.05" and 2.5 gives "2.5"; negative values also take 2
    // decimals, since they are below 0.1.
    const int decimals = units < 0.1 ? 2 : 1;
    return QString::fromStdString(thousands ? core::FormatMoney(decimals, false, "", units)
                                            : core::FormatPlain(decimals, false, "", units));
}

QString DateTimeText(double value)
{
    return QString::fromStdString(core::FormatDateTimeSepHm("yyyy/mm/dd hh:nn", '.', value));
}

} // namespace zepora::ui
