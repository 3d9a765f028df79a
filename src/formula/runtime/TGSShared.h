#pragma once

#include "core/Bytes.h"
#include "formula/runtime/TGS.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zepora::formula {

// What a master engine shares with the engines of its panes: the bar data and the attached inputs.
struct TGS::SharedData {
    std::vector<std::unique_ptr<Tbian>> series;
    std::unordered_map<std::string, Tbian*> index;
    std::vector<float> dynaInfo;
    std::vector<float> finance;
    std::vector<float> indexRecord;
    core::Bytes exRights;
    // Unadjusted prices (high, low, close, open) kept while an adjustment is applied; fed with the
    // same raw values as the price series so a later adjustment always starts from raw prices.
    std::vector<std::unique_ptr<Tbian>> rawPrices;
    // The storage every series of the sharing engines holds at least: the longest data series, with
    // some room for bars that arrive one at a time. Data series grow with it at once, each engine's
    // variables at its next run.
    int storage = 0;
};

// Registers the 80 library names after the reserved ones (runtime/FunctionTable.cpp).
void RegisterLibraryFunctions(TFunclist& table, TGS* owner);

} // namespace zepora::formula
