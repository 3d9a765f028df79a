#pragma once

#include "model/ReportFields.h"
#include "model/TCustBillItem.h"
#include "model/TSymbolIndex.h"
#include "model/TTickRec.h"
#include "serial/TLumCollection.h"

#include <string_view>

namespace zepora::model {

class TProducts;
class TSYSParams;

// A live bill list keyed by BillId: the open positions (IsPending false) or the pending orders (true).
class TCustBills : public serial::TLumCollectionOf<TCustBillItem> {
public:
    explicit TCustBills(bool isPending = false) : m_isPending(isPending) {}

    TProducts* Products = nullptr;   // not owned
    TSYSParams* SysParams = nullptr; // not owned
    bool Changed = false;            // some bill was recomputed by the last tick

    bool IsPending() const { return m_isPending; }

    // Under the list lock, by the keyed lookup.
    bool FindBill(std::string_view billId, TCustBillItem*& item, int& index);
    // A new bill with the key set; none when the key already exists.
    TCustBillItem* AddBill(std::string_view billId);
    // Removes the bill when found; true in every case.
    bool DeleteBill(std::string_view billId);

    // Applies a fetched or pushed list: bills in this list's state are updated or added and recomputed,
    // the others are removed; bills the source does not name stay.
    void MergeFrom(const serial::TLumCollection& source);
    // Replaces the whole list by the records of a pushed buffer; false, the list as it was, when a
    // record is unreadable.
    bool ReplaceFromBuf(const char* buffer, int len);

    // ClosePrice, PipValue, pips and MTMpl from the product's current prices.
    void RecalcBill(TCustBillItem& bill);

    void UpdateTick(const TTickRec& tick, bool& changed) override;

    // The bill report layout, with "TradeNum" after State.
    static TReportFields DefineReportFields();

    std::string ClassName() const override { return "TCustBills"; }

    // The bills of a symbol, in list order (hold the list lock while using them).
    const std::vector<TCustBillItem*>& BillsOfSymbol(std::string_view symbol) { return m_symbols.Lookup(*this, symbol); }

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
    bool m_isPending;
    TSymbolIndex<TCustBillItem> m_symbols;
};

} // namespace zepora::model
