#pragma once

#include "model/TCustBillItem.h"
#include "model/TProductItem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zepora::model {

// The built-in quantity list used when the dealer company gives none.
const std::vector<std::string>& BuiltInQtyList();

// The quantities an order dialog offers, as display texts: the company's ";"-separated list (or the
// built-in one), cut at `maxQty` standard units when it is not 0, each entry times the lot factor.
std::vector<std::string> BuildQtyList(std::string_view companyQtyList, double lotFactor, double maxQty);

// A quantity as shown: thousands separators, two decimals below 0.1, none above 9, one otherwise; empty for 0.
std::string FormatQtyEntry(double value);

// The entry whose value equals `wanted` (relative tolerance 1e-16); 0 when none does, -1 for an empty list.
int DefaultQtyIndex(const std::vector<std::string>& entries, double wanted);

// A displayed number read back (thousands separators allowed); 0 when it is not a number.
double QtyTextValue(std::string_view text);

// Whole standard quantities in a displayed quantity: the text is read in extended precision, divided by
// the lot factor, the quotient rounded to a double and then truncated (0.3 / 0.1 gives 3).
std::int32_t LotsOfQtyText(std::string_view text, double lotFactor);

// Trunc(quantity x DAmount) of a displayed quantity.
std::int64_t AmountOfQtyText(std::string_view text, std::int32_t dAmount);

// Which price field of an order dialog a check found on the wrong side of its bound. Every check also
// refuses a level (other than 0, "none") that is not above 0, not finite, or above the upper bound of
// its field: one million for new orders and open positions, ten million for a pending order's levels.
enum class TOrderField { None, Stop, Limit, Entry };
inline constexpr double kMaxOrderPrice = 1000000;
inline constexpr double kMaxPendingLevel = 10000000;

// Stop-loss and take-profit of a new market order against the product's current bounds.
TOrderField CheckMarketLevels(const TProductItem& product, const TCustBillItem& order);

// Entry price and levels of a new pending order (entry against the pending bound; levels measured from
// the entry price with 10^-Digit, rounded to Digit decimals).
TOrderField CheckNewPendingLevels(const TProductItem& product, const TCustBillItem& order);

// New stop/limit of an open position; a level equal to the current one passes unchecked.
TOrderField CheckPositionLevels(const TProductItem& product, const TCustBillItem& position, double stop,
                                double limit);

// New stop/limit of a pending order, measured from its entry price (not rounded).
TOrderField CheckPendingOrderLevels(const TProductItem& product, const TCustBillItem& order, double stop,
                                    double limit);

// 10^-digits.
double PipOfDigits(int digits);

} // namespace zepora::model
