#pragma once

#include "model/TCompParamItem.h"
#include "serial/TLumCollection.h"

#include <string_view>

namespace zepora::model {

// The dealer companies' per-symbol settings.
class TCompParams : public serial::TLumCollectionOf<TCompParamItem> {
public:
    // CanTrade = 1 of the first parameter of the company and symbol (ignoring case); true when none.
    bool IsSymbolTradable(std::string_view compId, std::string_view symbol);
    // The same search under the list lock.
    bool FindCompParam(std::string_view compId, std::string_view symbol, TCompParamItem*& item);

    std::string ClassName() const override { return "TCompParams"; }
};

} // namespace zepora::model
