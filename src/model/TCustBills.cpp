/*
 * Maintains a live bill list keyed by BillId and recomputes each bill's close price, pip value,
 * pip count and mark-to-market profit from its product's quotes. Lists arrive through MergeFrom,
 * which updates, adds or removes bills by State, or through ReplaceFromBuf, which swaps the whole
 * content. Ticks then refresh the bills of one symbol through the per-symbol index. On a tick,
 * open lists are fully recomputed, while pending lists only get a new ClosePrice.
 */
#include "model/TCustBills.h"

#include "model/Rounding.h"
#include "model/TProducts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zepora::model {

namespace {

constexpr std::string_view kKey = "BillId";

std::int32_t toPips(double gain, double dUnit)
{
    // A zero dUnit would divide by zero, so the count is 0.
    if (dUnit == 0) return 0;
    const double p = RoundHalfEven(gain / dUnit);
    // Only NaN differs from itself; it is returned as 0 because converting NaN to an integer is
    // undefined.
    if (p != p) return 0;
    // Beyond the field's reach the count stops at its limit, as every integer field of a bill does.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(p, lo, hi));
}

// Steps 1-6 of the recomputation, with the product's current prices.
void recalcWith(TCustBillItem& bill, const TProductItem& product)
{
    // itype 1 closes at the Bid and any other itype at the Ask; itype 0 gains as the price falls
    // below OpenPrice, and every other itype gains as it rises above it.
    bill.ClosePrice = bill.itype == 1 ? product.Bid : product.Ask;
    // Converting before subtracting keeps the difference of two 32-bit fields from overflowing;
    // e.g. Amount 100000, CloseAmount 40000, dUnit 0.0001 and Rate 1 give open 60000 and PipValue
    // 6, and a gain of 0.0020 then gives 20 pips and an MTMpl of 120.
    const double open = static_cast<double>(bill.Amount) - bill.CloseAmount;
    bill.PipValue = open * bill.dUnit * product.Rate;
    const double gain = bill.itype == 0 ? bill.OpenPrice - bill.ClosePrice : bill.ClosePrice - bill.OpenPrice;
    bill.pips = toPips(gain, bill.dUnit);
    bill.MTMpl = open * product.Rate * gain;
}

} // namespace

bool TCustBills::FindBill(std::string_view billId, TCustBillItem*& item, int& index)
{
    Guard g(*this);
    return FindItem(kKey, billId, index, item);
}

TCustBillItem* TCustBills::AddBill(std::string_view billId)
{
    Guard g(*this);
    return AddKeyedItem(kKey, billId);
}

bool TCustBills::DeleteBill(std::string_view billId)
{
    Guard g(*this);
    TCustBillItem* item = nullptr;
    int index = 0;
    if (FindBill(billId, item, index)) Delete(index);
    return true;
}

void TCustBills::RecalcBill(TCustBillItem& bill)
{
    if (!Products) return;
    const TProductItem* product = Products->ProductBySymbol(bill.Symbol);
    if (!product) return;
    recalcWith(bill, *product);
    // Changed is set only when a product was found and the bill recomputed; a bill whose symbol
    // has no product keeps its old values.
    Changed = true;
}

void TCustBills::MergeFrom(const serial::TLumCollection& source)
{
    // A pending list keeps bills whose State is 2 and an open list keeps those whose State is 1;
    // any other State removes the bill if it is present.
    const std::int32_t wanted = m_isPending ? 2 : 1;
    Guard g(*this);
    for (int i = 0; i < source.Count(); ++i) {
        const serial::TLumCollectionItem& src = *source.Item(i);
        const auto* bill = dynamic_cast<const TCustBillItem*>(&src);
        // Items that are not bills are ignored.
        if (!bill) continue;
        if (bill->State != wanted) {
            DeleteBill(bill->BillId);
            continue;
        }
        TCustBillItem* live = nullptr;
        int index = 0;
        if (!FindBill(bill->BillId, live, index)) live = AddBill(bill->BillId);
        if (!live) continue;
        // copyByName copies every like-named field and can change Symbol in place, hence the index
        // invalidation before the recompute; when the product is known, the recompute then
        // overwrites the copied ClosePrice, pips and MTMpl with values from current quotes.
        serial::copyByName(*bill, *live);
        SymbolsChanged();
        RecalcBill(*live);
    }
}

bool TCustBills::ReplaceFromBuf(const char* buffer, int len)
{
    // Decoded apart first: a record cut short must not leave a half-read bill, nor an emptied list.
    TCustBills fresh(m_isPending);
    // Sharing the pointers lets the decoded bills see the same products and parameters as this
    // list.
    fresh.Products = Products;
    fresh.SysParams = SysParams;
    if (!fresh.ReadFromBuf(buffer, len, false)) return false;
    ReplaceItemsFrom(fresh);
    return true;
}

void TCustBills::UpdateTick(const TTickRec& tick, bool& changed)
{
    // Both flags are reset first, so a tick for an unknown symbol, or any tick on a pending list,
    // reports no change.
    Changed = false;
    changed = false;
    if (!Products) return;
    const std::string_view symbol = tick.SymbolText();
    const TProductItem* product = Products->ProductBySymbol(symbol);
    if (!product) return;
    if (m_isPending) {
        // Pending bills only get a fresh quote in ClosePrice; their profit fields are left as they
        // are.
        for (TCustBillItem* bill : BillsOfSymbol(symbol)) bill->ClosePrice = product->QuotePrice(bill->itype != 1);
        return;
    }
    {
        Guard g(*this);
        for (TCustBillItem* bill : BillsOfSymbol(symbol)) {
            recalcWith(*bill, *product);
            changed = true;
        }
    }
    // Changed is copied after the lock is released; it is true when at least one bill of the
    // symbol was recomputed.
    Changed = changed;
}

TReportFields TCustBills::DefineReportFields()
{
    using K = TReportField::Kind;
    return {
        {"FId", K::Integer},       {"BillId", K::String, 20},     {"CustId", K::String, 20},
        {"Symbol", K::String, 20}, {"itype", K::Integer},         {"stype", K::String, 4},
        {"Qty", K::Integer},       {"CloseQty", K::Integer},      {"dUnit", K::Float},
        {"UnitSize", K::Integer},  {"Amount", K::Integer},        {"CloseAmount", K::Integer},
        {"OpenPrice", K::Float},   {"Stop", K::Float},            {"ClosePrice", K::Float},
        {"pips", K::Integer},      {"Comm", K::Float},            {"Prms", K::Float},
        {"MTMpl", K::Float},       {"Leverage", K::Integer},      {"usedMrg", K::Float},
        {"Price", K::Float},       {"dtOpen", K::DateTime},       {"StopMPips", K::Integer},
        {"AlertAlias", K::String, 50}, {"AlertEmail", K::String, 100}, {"ReOpenDt", K::DateTime},
        {"validDt", K::DateTime},  {"RefBillId", K::String, 20},  {"State", K::Integer},
        {"TradeNum", K::Float},
    };
}

} // namespace zepora::model
