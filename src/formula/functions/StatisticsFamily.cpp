/*
 * Evaluates the dispersion functions: the name picks a kernels::Statistic, a series and N are read
 * together, and the output is sized to the series' own bar count.
 */
#include "formula/functions/FamilySupport.h"
#include "formula/functions/Registry.h"
#include "formula/functions/StatisticsKernels.h"
#include "formula/runtime/TGS.h"

#include <string_view>

namespace zepora::formula::functions {

namespace {

struct StatisticEntry {
    std::string_view name;
    kernels::Statistic kind;
};

constexpr StatisticEntry kStatistics[] = {
    {"std", kernels::Statistic::Std},     {"stdp", kernels::Statistic::StdP},
    {"var", kernels::Statistic::Var},     {"varp", kernels::Statistic::VarP},
    {"devsq", kernels::Statistic::DevSq}, {"avedev", kernels::Statistic::AveDev},
};

} // namespace

bool StatisticsFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args)
{
    const StatisticEntry* entry = findByName(kStatistics, fname);
    if (!entry)
        return false;
    SeriesArg x;
    double n = 0.0;
    if (!readSeriesAndN(engine, args, x, n))
        return false;
    const int bars = x.count();
    Tbian& result = output(engine, target, bars);
    x.protectFrom(result, bars);
    // N is truncated toward zero first, so 5.9 becomes 5; NaN or anything below 1 leaves the
    // output unwritten by the kernel.
    kernels::statistic(entry->kind, x.values(bars), truncToInt(n), valuesOf(result, bars));
    return true;
}

} // namespace zepora::formula::functions
