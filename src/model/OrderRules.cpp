/*
 * Quantity lists and price-level checks for the order dialogs. Quantity texts are read back by
 * stripping commas and spaces and parsing in long double. BuildQtyList cuts and scales the offered
 * list, DefaultQtyIndex picks its entry, and LotsOfQtyText and AmountOfQtyText turn a text into
 * lots or an amount. Each check tests stop before limit (a new pending order's entry first),
 * reports only the first failing field, and treats itype 0 as a sell.
 */
#include "model/OrderRules.h"

#include "core/NumberFormat.h"
#include "model/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zepora::model {

namespace {

std::string withoutSeparators(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (c != ',' && c != ' ') s += c;
    return s;
}

bool readLongDouble(std::string_view text, long double& value)
{
    return core::ParseNumber(withoutSeparators(text), value);
}

std::vector<std::string> splitList(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t stop = text.find(';', start);
        if (stop == std::string_view::npos) stop = text.size();
        // Empty entries are skipped: "1;;2;" gives "1" and "2"; the loop ends once start passes
        // the end.
        if (stop > start) out.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return out;
}

std::int32_t truncToInt32(double v)
{
    if (!(v == v)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::clamp(v, lo, hi)));
}

// The design's fails-when rule of a bound: below a minimum or above a maximum.
bool beyond(double value, double bound, bool isMinimum)
{
    return isMinimum ? value < bound : value > bound;
}

// A bound limits a level on one side only; the price fields hold the other side (above 0, at most their
// upper bound), but a typed or computed level can still be negative, zero, infinite or not a number.
bool unusable(double level, double ceiling)
{
    // Stop and limit callers skip 0, which means no level; an entry price of 0 does reach here and
    // fails.
    return !std::isfinite(level) || level <= 0 || level > ceiling;
}

} // namespace

const std::vector<std::string>& BuiltInQtyList()
{
    static const std::vector<std::string> list = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                                  "9",  "10", "15", "20", "25", "30", "35", "40",
                                                  "50", "60", "70", "80", "90", "100"};
    return list;
}

std::string FormatQtyEntry(double value)
{
    if (value == 0) return {};
    // E.g. 0.05 gets two decimals, 5 one, 10 none; 9 itself still gets one.
    const int decimals = value < 0.1 ? 2 : (value > 9 ? 0 : 1);
    return core::FormatMoney(decimals, false, "", value);
}

std::vector<std::string> BuildQtyList(std::string_view companyQtyList, double lotFactor, double maxQty)
{
    const bool fromCompany = !splitList(companyQtyList).empty();
    std::vector<std::string> source = fromCompany ? splitList(companyQtyList) : BuiltInQtyList();
    if (maxQty != 0) {
        std::vector<std::string> kept;
        for (const auto& entry : source) {
            // Entries are compared as whole numbers.
            if (std::trunc(QtyTextValue(entry)) > maxQty) break;
            kept.push_back(entry);
        }
        if (fromCompany) {
            const std::string maxText = core::FormatPlain(0, false, "", maxQty);
            bool present = false;
            for (const auto& entry : kept) present = present || entry == maxText;
            // A company list lacking maxQty's text, formatted with no decimals, gets it in front;
            // the built-in list never gets such an entry.
            if (!present) kept.insert(kept.begin(), maxText);
        }
        source = std::move(kept);
    }
    std::vector<std::string> out;
    out.reserve(source.size());
    // Each standard quantity is scaled to display units; with lotFactor 0.1, "10" becomes 1 and is
    // shown with one decimal.
    for (const auto& entry : source) out.push_back(FormatQtyEntry(QtyTextValue(entry) * lotFactor));
    return out;
}

double QtyTextValue(std::string_view text)
{
    long double v = 0;
    return readLongDouble(text, v) ? static_cast<double>(v) : 0.0;
}

int DefaultQtyIndex(const std::vector<std::string>& entries, double wanted)
{
    if (entries.empty()) return -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const double v = QtyTextValue(entries[i]);
        const double scale = std::max(std::fabs(v), std::fabs(wanted));
        // The 1e-16 relative tolerance is below a double's spacing, so in effect only an exactly
        // equal value (or two zeros) matches; with no match the first entry is chosen.
        if (std::fabs(v - wanted) <= scale * 1e-16) return static_cast<int>(i);
    }
    return 0;
}

std::int32_t LotsOfQtyText(std::string_view text, double lotFactor)
{
    long double q = 0;
    // Unreadable text or a lot factor of 0 gives 0 lots rather than a division by zero.
    if (!readLongDouble(text, q) || lotFactor == 0) return 0;
    const double quotient = static_cast<double>(q / static_cast<long double>(lotFactor));
    return truncToInt32(quotient);
}

std::int64_t AmountOfQtyText(std::string_view text, std::int32_t dAmount)
{
    long double q = 0;
    if (!readLongDouble(text, q)) return 0;
    return static_cast<std::int64_t>(std::trunc(q * dAmount));
}

double PipOfDigits(int digits)
{
    return std::pow(10.0, -digits);
}

TOrderField CheckMarketLevels(const TProductItem& product, const TCustBillItem& order)
{
    const bool sell = order.itype == 0;
    bool isMinimum = false;
    if (order.Stop != 0) {
        const double b = product.StopLimitBound(sell, true, isMinimum);
        // StopLimitBound reports through isMinimum whether b is a floor or a ceiling for this side
        // and kind, and beyond applies it.
        if (unusable(order.Stop, kMaxOrderPrice) || beyond(order.Stop, b, isMinimum)) return TOrderField::Stop;
    }
    if (order.Limit != 0) {
        const double b = product.StopLimitBound(sell, false, isMinimum);
        if (unusable(order.Limit, kMaxOrderPrice) || beyond(order.Limit, b, isMinimum)) return TOrderField::Limit;
    }
    return TOrderField::None;
}

TOrderField CheckNewPendingLevels(const TProductItem& product, const TCustBillItem& order)
{
    const bool sell = order.itype == 0;
    bool isMinimum = false;
    // The ES flag selects which pending bound applies; the entry must pass before stop and limit
    // are measured from it.
    const double b = product.PendingPriceBound(sell, order.stype == "ES", isMinimum);
    if (unusable(order.OpenPrice, kMaxOrderPrice) || beyond(order.OpenPrice, b, isMinimum)) return TOrderField::Entry;
    const double p = PipOfDigits(product.Digit);
    const auto r = [&](double x) { return RoundTo(x, product.Digit); };
    if (order.Stop != 0) {
        // A sell's stop must be at least the rounded entry plus StopPips pips, a buy's at most the
        // entry minus them: Digit 4, entry 1.2000, StopPips 20 requires a sell stop of 1.2020 or
        // more.
        if (unusable(order.Stop, kMaxOrderPrice) || (sell ? order.Stop < r(order.OpenPrice + product.StopPips * p)
                                                          : order.Stop > r(order.OpenPrice - product.StopPips * p)))
            return TOrderField::Stop;
    }
    if (order.Limit != 0) {
        if (unusable(order.Limit, kMaxOrderPrice) ||
            (sell ? order.Limit > r(order.OpenPrice - product.LimitPips * p)
                  : order.Limit < r(order.OpenPrice + product.LimitPips * p)))
            return TOrderField::Limit;
    }
    return TOrderField::None;
}

TOrderField CheckPositionLevels(const TProductItem& product, const TCustBillItem& position, double stop,
                                double limit)
{
    const bool sell = position.itype == 0;
    bool isMinimum = false;
    if (stop != position.Stop && stop != 0) {
        // The stop bound is rounded to Digit decimals before the comparison; the limit bound below
        // is used as returned.
        const double b = RoundTo(product.StopLimitBound(sell, true, isMinimum), product.Digit);
        if (unusable(stop, kMaxOrderPrice) || beyond(stop, b, isMinimum)) return TOrderField::Stop;
    }
    if (limit != position.Limit && limit != 0) {
        const double b = product.StopLimitBound(sell, false, isMinimum);
        if (unusable(limit, kMaxOrderPrice) || beyond(limit, b, isMinimum)) return TOrderField::Limit;
    }
    return TOrderField::None;
}

TOrderField CheckPendingOrderLevels(const TProductItem& product, const TCustBillItem& order, double stop,
                                    double limit)
{
    const bool buy = order.itype == 1;
    const double p = PipOfDigits(product.Digit);
    const double o = order.OpenPrice;
    if (stop != order.Stop && stop != 0) {
        // Measured from the unrounded entry with the ten-million ceiling; a buy's stop must sit
        // StopPips pips below the entry, a sell's above it.
        if (unusable(stop, kMaxPendingLevel) || (buy ? stop > o - product.StopPips * p : stop < o + product.StopPips * p))
            return TOrderField::Stop;
    }
    if (limit != order.Limit && limit != 0) {
        if (unusable(limit, kMaxPendingLevel) ||
            (buy ? limit < o + product.LimitPips * p : limit > o - product.LimitPips * p))
            return TOrderField::Limit;
    }
    return TOrderField::None;
}

} // namespace zepora::model
