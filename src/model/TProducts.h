#pragma once

#include "model/TProductItem.h"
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
};

// True when two symbols are the same, ignoring the case of ASCII letters.
bool SameSymbol(std::string_view a, std::string_view b);

} // namespace zepora::model
