#pragma once

#include "model/TCustBillSummItem.h"
#include "model/TSymbolIndex.h"
#include "model/TTickRec.h"
#include "serial/TLumCollection.h"

#include <cstdint>
#include <string_view>

namespace zepora::model {

class TProducts;
class TCustBills;

// One row per (Symbol, itype) of the open positions, with their sums.
class TCustBillSumms : public serial::TLumCollectionOf<TCustBillSummItem> {
public:
    TProducts* Products = nullptr; // not owned
    TCustBills* Bills = nullptr;   // the open positions, not owned

    bool FindSumm(std::string_view symbol, std::int32_t itype, TCustBillSummItem*& row);
    // Rows rebuilt from the open positions in their order.
    void Rebuild();
    // The row's sums from every open bill of that symbol and side.
    void RecalcSumm(std::string_view symbol, std::int32_t itype);

    void UpdateTick(const TTickRec& tick, bool& changed) override;

    std::string ClassName() const override { return "TCustBillSumms"; }

    // In-place changes of an item's Symbol must be announced (joins, leaves and moves are seen).
    void SymbolsChanged() { m_symbols.Invalidate(); }
    void Added(serial::TLumCollectionItem*) override { m_symbols.Invalidate(); }
    void Update(serial::TLumCollectionItem*) override { m_symbols.Invalidate(); }
    void Sort(std::string_view propName) override
    {
        TLumCollectionOf::Sort(propName);
        m_symbols.Invalidate();
    }

private:
    void recalcRow(TCustBillSummItem& row);

    TSymbolIndex<TCustBillSummItem> m_symbols;
};

} // namespace zepora::model
