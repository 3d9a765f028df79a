#include "model/TCustBillSumms.h"

#include "model/TCustBills.h"
#include "model/TProducts.h"

namespace zepora::model {

bool TCustBillSumms::FindSumm(std::string_view symbol, std::int32_t itype, TCustBillSummItem*& row)
{
    Guard g(*this);
    for (int i = 0; i < Count(); ++i) {
        TCustBillSummItem* r = Items(i);
        if (r->itype == itype && SameSymbol(r->Symbol, symbol)) {
            row = r;
            return true;
        }
    }
    row = nullptr;
    return false;
}

void TCustBillSumms::recalcRow(TCustBillSummItem& row)
{
    row.Qty = 0;
    row.Amount = 0;
    row.OpenPrice = 0;
    row.ClosePrice = 0;
    row.MTMpl = 0;
    if (!Bills) return;
    serial::TLumCollection::Guard billGuard(*Bills);
    for (int i = 0; i < Bills->Count(); ++i) {
        const TCustBillItem& b = *Bills->Items(i);
        if (b.itype != row.itype || !SameSymbol(b.Symbol, row.Symbol)) continue;
        row.Qty += b.Qty;
        row.Amount += b.Amount;
        row.OpenPrice += b.OpenPrice;
        row.ClosePrice = b.ClosePrice;
        row.MTMpl += b.MTMpl;
    }
}

void TCustBillSumms::RecalcSumm(std::string_view symbol, std::int32_t itype)
{
    TCustBillSummItem* row = nullptr;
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
            row = Add();
            row->Symbol = b.Symbol;
            row->itype = b.itype;
            row->CustId = b.CustId;
        }
        recalcRow(*row);
    }
}

void TCustBillSumms::UpdateTick(const TTickRec& tick, bool& changed)
{
    changed = false;
    const std::string_view symbol = tick.SymbolText();
    Guard g(*this);
    for (int i = 0; i < Count(); ++i) {
        TCustBillSummItem& row = *Items(i);
        if (!SameSymbol(row.Symbol, symbol)) continue;
        recalcRow(row);
        changed = true;
    }
}

} // namespace zepora::model
