/*
 * Finds products by symbol through a case-insensitive index, converts amounts to units, and turns
 * each tick into the product's rounded prices and its Rate and MRate factors. Public lookups lock
 * the list through FindProduct. The price helpers read the index without a lock, since UpdateTick
 * calls them while it already holds the list lock. RemoveUntradable prunes the list against the
 * company's tradable symbols.
 */
#include "model/TProducts.h"

#include "core/DebugLog.h"
#include "model/Rounding.h"
#include "model/TCompParams.h"

#include <string>

namespace zepora::model {

bool TProducts::FindProduct(std::string_view symbol, TProductItem*& item)
{
    Guard g(*this);
    const auto& found = withSymbol(symbol);
    // The found list is read while the guard is held, and only its first product is returned.
    item = found.empty() ? nullptr : found.front();
    return item != nullptr;
}

TProductItem* TProducts::ProductBySymbol(std::string_view symbol)
{
    TProductItem* item = nullptr;
    FindProduct(symbol, item);
    return item;
}

std::string TProducts::GetSymbolName(std::string_view symbol)
{
    const TProductItem* p = ProductBySymbol(symbol);
    return p ? p->sName : std::string(symbol);
}

double TProducts::AmountToUnits(std::string_view symbol, double amount)
{
    const TProductItem* p = ProductBySymbol(symbol);
    if (!p || p->DAmount == 0) return 0;
    return amount / p->DAmount;
}

double TProducts::GetSymbolUSDPrice(std::string_view symbol) const
{
    double result = 0;
    // When several products share the symbol, the last one decides the result; a product of any
    // other type stops the loop and answers 0. Example: type 2 with Ask 7.8 gives 1/7.8, about
    // 0.1282, while Ask 0 gives 1.
    for (const TProductItem* p : withSymbol(symbol)) {
        if (p->itype == 1) {
            result = p->Bid;
        } else if (p->itype == 2) {
            result = 1 / (p->Ask != 0 ? p->Ask : 1);
        } else {
            core::WriteLogFmt("Error, GetSymbolUSDPrice symbol:%s itype:%d", std::string(symbol).c_str(), p->itype);
            return 0;
        }
    }
    return result;
}

double TProducts::GetCrossSymbolMUSDPrice(std::string_view symbol) const
{
    double result = 0;
    for (const TProductItem* p : withSymbol(symbol)) {
        if (p->itype != 1) {
            core::WriteLogFmt("Error, GetCrossSymbolMUSDPrice symbol:%s itype:%d", std::string(symbol).c_str(),
                              p->itype);
            return 0;
        }
        // Example: Bid 1.2050 and Ask 1.2054 give 1.2052.
        result = RoundTo((p->Ask + p->Bid) / 2, 4);
    }
    return result;
}

void TProducts::UpdateTick(const TTickRec& tick, bool& changed)
{
    // The base collection handles the tick first and is the only part that sets changed; the
    // product fields below are updated without reporting it.
    TLumCollection::UpdateTick(tick, changed);
    const std::string_view symbol = tick.SymbolText();
    Guard g(*this);
    const auto& found = withSymbol(symbol);
    if (found.empty()) return;
    {
        TProductItem& p = *found.front();
        p.Bid = RoundTo(tick.Bid, p.Digit);
        p.Ask = RoundTo(tick.Ask, p.Digit);
        // Types 1 and 4 take Rate 1 and the mid price as MRate. Type 2 takes 1/Ask at 4 decimals
        // as Rate. Type 3 derives both from the products named by RefSymbol and CurrRefSymbol. Any
        // other type keeps its old factors.
        switch (p.itype) {
        case 1:
        case 4:
            p.Rate = 1.0;
            p.MRate = RoundTo((p.Ask + p.Bid) / 2, p.Digit);
            break;
        case 2:
            p.Rate = p.Ask == 0 ? 1.0 : RoundTo(1 / p.Ask, 4);
            p.MRate = 1.0;
            break;
        case 3:
            p.Rate = RoundTo(GetSymbolUSDPrice(p.RefSymbol), 4);
            p.MRate = RoundTo(GetCrossSymbolMUSDPrice(p.CurrRefSymbol), p.Digit);
            break;
        default:
            break;
        }
    }
}

void TProducts::RemoveUntradable(TCompParams& params, std::string_view compId)
{
    Guard g(*this);
    // Counting down means deleting item i leaves the indexes still to be visited unchanged.
    for (int i = Count() - 1; i >= 0; --i)
        if (!params.IsSymbolTradable(compId, Items(i)->Symbol)) Delete(i);
}

} // namespace zepora::model
