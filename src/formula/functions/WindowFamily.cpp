/*
 * Evaluates the window functions: the name picks a kernel from kWindows, a series and N are read,
 * an output sized to the series' bar count is obtained, and the entry's kernel fills it. Each
 * entry fills exactly one of its two kernel fields, and that choice decides whether N is truncated
 * to an int or passed on as a double.
 */
#include "formula/functions/FamilySupport.h"
#include "formula/functions/Registry.h"
#include "formula/functions/WindowKernels.h"
#include "formula/runtime/TGS.h"

#include <span>
#include <string_view>

namespace zepora::formula::functions {

namespace {

using Kernel = void (*)(std::span<const double>, int, std::span<double>);
using RealKernel = void (*)(std::span<const double>, double, std::span<double>);

struct WindowEntry {
    std::string_view name;
    Kernel kernel;         // N truncated toward zero
    RealKernel realKernel; // the few that take their second argument as it is
};

// EMA and EXPMA share one kernel. DMA and SUMBARS take N as a real number, since a DMA weight such
// as 0.1 would otherwise truncate to 0.
constexpr WindowEntry kWindows[] = {
    {"ma", kernels::ma, nullptr},           {"ema", kernels::ema, nullptr},
    {"expma", kernels::ema, nullptr},       {"dma", nullptr, kernels::dma},
    {"wma", kernels::wma, nullptr},         {"xma", kernels::xma, nullptr},
    {"forecast", kernels::forecast, nullptr}, {"slope", kernels::slope, nullptr},
    {"sum", kernels::sum, nullptr},         {"ref", kernels::ref, nullptr},
    {"hhv", kernels::hhv, nullptr},         {"llv", kernels::llv, nullptr},
    {"hhvbars", kernels::hhvBars, nullptr}, {"llvbars", kernels::llvBars, nullptr},
    {"count", kernels::count, nullptr},     {"sumbars", nullptr, kernels::sumBars},
    {"filter", kernels::filter, nullptr},   {"backset", kernels::backSet, nullptr},
};

} // namespace

bool WindowFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args)
{
    const WindowEntry* entry = findByName(kWindows, fname);
    if (!entry)
        return false;
    SeriesArg x;
    double n = 0.0;
    if (!readSeriesAndN(engine, args, x, n))
        return false;
    const int bars = x.count();
    Tbian& result = output(engine, target, bars);
    x.protectFrom(result, bars);
    if (entry->realKernel)
        entry->realKernel(x.values(bars), n, valuesOf(result, bars));
    else
        entry->kernel(x.values(bars), truncToInt(n), valuesOf(result, bars));
    return true;
}

} // namespace zepora::formula::functions
