/*
 * Turns order-dialog input and a chosen position into bill records. BuildNewBill fills a new
 * market or pending bill from the product's quotes and the account's lot step and leverage.
 * BuildCloseRequest converts a typed quantity to whole lot steps and hands it to
 * BuildCloseRequestLots, which copies the position into an opposite-side "CT" bill. Every
 * double-to-int32 conversion here goes through toInt32, so NaN gives 0 and out-of-range values
 * clamp instead of wrapping.
 */
#include "model/BillRequests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zepora::model {

namespace {

// Whole lot steps in a quantity; a quantity that is a float's breadth short of a whole step still counts
// it (0.3 / 0.1 is 2.9999999999999996 in binary and must give 3 steps).
// A whole number as a 32-bit field; values beyond it (no real order) are clamped, not wrapped.
std::int32_t toInt32(double v)
{
    // NaN is the only value unequal to itself, and casting it to an integer is undefined, so it
    // yields 0.
    if (!(v == v)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), lo, hi));
}

std::int32_t wholeSteps(double quantity, double lotStep)
{
    if (lotStep <= 0) return 0;
    const double steps = quantity / lotStep;
    const double nearest = std::nearbyint(steps);
    // Snaps only when within 1e-9 of a whole number, otherwise truncates: 0.25 / 0.1 = 2.5 gives 2
    // steps.
    return toInt32(std::fabs(steps - nearest) < 1e-9 ? nearest : steps);
}

std::int32_t amountOf(std::int32_t qty, std::int32_t unitSize)
{
    // Multiplied in double so a product past the 32-bit range clamps; e.g. 3 lots of unit size
    // 10000 give 30000.
    return toInt32(static_cast<double>(qty) * unitSize);
}

} // namespace

void BuildNewBill(const TProductItem& product, const TCustomerItem& account, const TNewBillInput& input,
                  TCustBillItem& bill)
{
    bill.Symbol = product.Symbol;
    bill.CustId = account.CustId;
    bill.itype = input.Sell ? 0 : 1;
    if (!input.Pending) {
        bill.stype = "MO";
        bill.OpenPrice = product.QuotePrice(input.Sell);
        bill.ClosePrice = product.QuotePrice(!input.Sell);
        bill.State = 1;
    } else {
        bill.OpenPrice = input.Price;
        bill.Price = product.QuotePrice(input.Sell);
        const bool above = bill.OpenPrice > bill.Price;
        // A sell above the current quote is EL, below or equal ES; a buy is the mirror, above ES,
        // below or equal EL.
        bill.stype = input.Sell ? (above ? "EL" : "ES") : (above ? "ES" : "EL");
        bill.State = 2;
    }
    bill.dUnit = product.dUnit;
    bill.UnitSize = toInt32(account.LotStep() * product.DAmount);
    bill.Leverage = account.Leverage;
    bill.Qty = input.Lots >= 0 ? input.Lots : wholeSteps(input.Quantity, account.LotStep());
    bill.Amount = amountOf(bill.Qty, bill.UnitSize);
    bill.PipValue = bill.Amount * bill.dUnit * product.Rate;
    bill.usedMrg = bill.Leverage != 0 ? static_cast<double>(bill.Amount) / bill.Leverage * product.MRate : 0;
    bill.Stop = input.UseStop ? input.Stop : 0;
    bill.Limit = input.UseLimit ? input.Limit : 0;
}

void BuildCloseRequest(const TCustBillItem& position, const TCustomerItem& account, double quantity,
                       TCustBillItem& request)
{
    BuildCloseRequestLots(position, wholeSteps(quantity, account.LotStep()), request);
}

void BuildCloseRequestLots(const TCustBillItem& position, std::int32_t lots, TCustBillItem& request)
{
    serial::copyByName(position, request);
    request.PipValue = position.PipValue;
    request.FId = 0;
    request.BillId.clear();
    request.stype = "CT";
    request.itype = position.itype == 0 ? 1 : 0;
    request.Qty = lots;
    request.CloseQty = 0;
    request.Amount = amountOf(request.Qty, request.UnitSize);
    request.CloseAmount = 0;
    request.RefBillId = position.BillId;
}

} // namespace zepora::model
