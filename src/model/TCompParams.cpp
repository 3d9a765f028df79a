/*
 * Finds a dealer company's settings for a symbol. Company id and symbol are both compared with
 * SameSymbol, and the first match in list order wins.
 */
#include "model/TCompParams.h"

#include "model/TProducts.h"

namespace zepora::model {

namespace {

TCompParamItem* firstMatch(const TCompParams& list, std::string_view compId, std::string_view symbol)
{
    for (int i = 0; i < list.Count(); ++i) {
        TCompParamItem* p = list.Items(i);
        if (SameSymbol(p->CompId, compId) && SameSymbol(p->Symbol, symbol)) return p;
    }
    return nullptr;
}

} // namespace

bool TCompParams::IsSymbolTradable(std::string_view compId, std::string_view symbol)
{
    const TCompParamItem* p = firstMatch(*this, compId, symbol);
    // A missing entry counts as tradable. When an entry exists, only a CanTrade of exactly 1
    // allows trading.
    return !p || p->CanTrade == 1;
}

bool TCompParams::FindCompParam(std::string_view compId, std::string_view symbol, TCompParamItem*& item)
{
    // Holds the list guard for the search. IsSymbolTradable searches without it.
    Guard g(*this);
    item = firstMatch(*this, compId, symbol);
    return item != nullptr;
}

} // namespace zepora::model
