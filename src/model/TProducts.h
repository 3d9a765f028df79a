#pragma once

#include "model/TProductItem.h"
#include "model/TSymbolIndex.h"
#include "model/TTickRec.h"
#include "serial/TLumCollection.h"

#include <string>
#include <string_view>

namespace zepora::model {

class TCompParams;

// The product list: fetched after login, replaced by pushes, kept live by the tick store.
class TProducts : public serial::TLumCollectionOf<TProductItem> {
public:
    TCompParams* CompParams = nullptr; // not owned

    // First product whose Symbol equals the text, ignoring case; under the list lock.
    bool FindProduct(std::string_view symbol, TProductItem*& item);
    TProductItem* ProductBySymbol(std::string_view symbol);
    // The product's sName, or the symbol itself when there is no such product.
    std::string GetSymbolName(std::string_view symbol);
    // amount / DAmount of the product; 0 when the product is missing or DAmount is 0.
    double AmountToUnits(std::string_view symbol, double amount);

    // US-dollar price of a symbol (types 1 and 2); logs and answers 0 for other types. Takes no lock:
    // UpdateTick calls it while holding the list lock.
    double GetSymbolUSDPrice(std::string_view symbol) const;
    // Mid price of a type-1 symbol at 4 decimals; logs and answers 0 for other types.
    double GetCrossSymbolMUSDPrice(std::string_view symbol) const;

    // Prices, Rate and MRate of the first product of the tick's symbol.
    void UpdateTick(const TTickRec& tick, bool& changed) override;

    // After login: deletes, from the last to the first, every product the company may not trade.
    void RemoveUntradable(TCompParams& params, std::string_view compId);

    std::string ClassName() const override { return "TProducts"; }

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
    // The products of a symbol, in list order.
    const std::vector<TProductItem*>& withSymbol(std::string_view symbol) const { return m_symbols.Lookup(*this, symbol); }

    mutable TSymbolIndex<TProductItem> m_symbols;
};

// True when two symbols are the same, ignoring the case of ASCII letters. Inline: every tick runs it
// against every product, bill and summary row.
inline bool SameSymbol(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        // Equal apart from bit 5, and a letter: the same letter in the other case.
        const unsigned char up = x & 0xDF;
        if ((x ^ y) != 0x20 || up < 'A' || up > 'Z') return false;
    }
    return true;
}

} // namespace zepora::model
