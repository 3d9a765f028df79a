/*
 * Keeps one summary row per symbol and itype in step with the open bill list, summing quantities,
 * amounts, prices and profit from the bills. Rebuild creates the rows from scratch, RecalcSumm
 * refreshes one row, and UpdateTick refreshes every row of a ticked symbol. Each of them reads
 * Bills through that list's per-symbol index under its lock, while holding this list's own lock.
 * Summed integer fields are clamped rather than wrapped.
 */
#include "model/TCustBillSumms.h"

#include "model/TCustBills.h"
#include "model/TProducts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zepora::model {

namespace {

// A sum of 32-bit fields stops at the field's limit instead of wrapping round to a negative total.
void addClamped(std::int32_t& sum, std::int32_t value)
{
    // The sum is widened to 64 bits so the addition itself cannot overflow; e.g. 2147483000 + 1000
    // gives 2147484000, which clamps to 2147483647.
    const std::int64_t total = static_cast<std::int64_t>(sum) + value;
    sum = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

bool TCustBillSumms::FindSumm(std::string_view symbol, std::int32_t itype, TCustBillSummItem*& row)
{
    Guard g(*this);
    // The first row of the symbol with a matching itype wins; a later row with the same pair is
    // never returned.
    for (TCustBillSummItem* r : m_symbols.Lookup(*this, symbol)) {
        if (r->itype == itype) {
            row = r;
            return true;
        }
    }
    row = nullptr;
    return false;
}

void TCustBillSumms::recalcRow(TCustBillSummItem& row)
{
    // The sums are zeroed first, so a row whose bills are gone, or a list with no Bills attached,
    // ends at zero.
    row.Qty = 0;
    row.Amount = 0;
    row.OpenPrice = 0;
    row.ClosePrice = 0;
    row.MTMpl = 0;
    if (!Bills) return;
    serial::TLumCollection::Guard billGuard(*Bills);
    for (const TCustBillItem* bill : Bills->BillsOfSymbol(row.Symbol)) {
        const TCustBillItem& b = *bill;
        if (b.itype != row.itype) continue;
        addClamped(row.Qty, b.Qty);
        addClamped(row.Amount, b.Amount);
        // OpenPrice is a sum of the bills' prices, while ClosePrice keeps only the last matching
        // bill's value in list order.
        row.OpenPrice += b.OpenPrice;
        row.ClosePrice = b.ClosePrice;
        row.MTMpl += b.MTMpl;
    }
}

void TCustBillSumms::RecalcSumm(std::string_view symbol, std::int32_t itype)
{
    TCustBillSummItem* row = nullptr;
    // A missing row is not created; only Rebuild adds rows.
    if (FindSumm(symbol, itype, row)) recalcRow(*row);
}

void TCustBillSumms::Rebuild()
{
    Guard g(*this);
    Clear();
    if (!Bills) return;
    serial::TLumCollection::Guard billGuard(*Bills);
    for (int i = 0; i < Bills->Count(); ++i) {
        const TCustBillItem& b = *Bills->Items(i);
        TCustBillSummItem* row = nullptr;
        if (!FindSumm(b.Symbol, b.itype, row)) {
            // Add reports through Added, which invalidates the symbol index, so the next FindSumm
            // for this pair finds this row.
            row = Add();
            row->Symbol = b.Symbol;
            row->itype = b.itype;
            row->CustId = b.CustId;
        }
        // This runs once per bill, so a row is summed again from all of its bills each time
        // another bill of its pair is met.
        recalcRow(*row);
    }
}

void TCustBillSumms::UpdateTick(const TTickRec& tick, bool& changed)
{
    changed = false;
    const std::string_view symbol = tick.SymbolText();
    Guard g(*this);
    // The rows of one symbol (one per side, as Rebuild makes them) summed in one walk over the bills.
    TCustBillSummItem* rows[2] = {nullptr, nullptr};
    for (TCustBillSummItem* found : m_symbols.Lookup(*this, symbol)) {
        TCustBillSummItem& row = *found;
        // This is set for any row of the symbol, even when its sums end unchanged.
        changed = true;
        // Only the first itype-0 row and the first itype-1 row take part in the shared walk; e.g.
        // itype-0 bills with Qty 2 and 5 and one itype-1 bill with Qty 3 leave those rows at 7 and
        // 3.
        if ((row.itype == 0 || row.itype == 1) && !rows[row.itype]) {
            rows[row.itype] = &row;
            row.Qty = row.Amount = 0;
            row.OpenPrice = row.ClosePrice = row.MTMpl = 0;
        } else {
            recalcRow(row); // a row Rebuild would not make: summed on its own
        }
    }
    // There is nothing to sum when no row of itype 0 or 1 exists or no bill list is attached.
    if (!changed || !Bills || (!rows[0] && !rows[1])) return;
    serial::TLumCollection::Guard billGuard(*Bills);
    for (const TCustBillItem* bill : Bills->BillsOfSymbol(symbol)) {
        const TCustBillItem& b = *bill;
        // The itype check keeps the index within the two slots and skips any side whose row was
        // not found.
        if ((b.itype != 0 && b.itype != 1) || !rows[b.itype]) continue;
        TCustBillSummItem& row = *rows[b.itype];
        addClamped(row.Qty, b.Qty);
        addClamped(row.Amount, b.Amount);
        row.OpenPrice += b.OpenPrice;
        row.ClosePrice = b.ClosePrice;
        row.MTMpl += b.MTMpl;
    }
}

} // namespace zepora::model
