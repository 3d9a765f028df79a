/*
 * Evaluates the one-argument math functions: the function name picks a kernels::Unary kind from
 * kUnary, the single mixed argument is read from the engine, an output series for target is
 * obtained, and kernels::unary fills it bar by bar. The name is looked up before anything is read
 * or any output is obtained, so a name outside the table only returns false.
 */
#include "formula/functions/FamilySupport.h"
#include "formula/functions/MathKernels.h"
#include "formula/functions/Registry.h"
#include "formula/runtime/TGS.h"

#include <string_view>

namespace zepora::formula::functions {

namespace {

struct UnaryEntry {
    std::string_view name;
    kernels::Unary kind;
};

using kernels::Unary;

// Names are stored lowercase, and the history kinds BARSCOUNT, BARSLAST and BARSSINCE sit here
// with the rest; only kernels::unary tells them apart.
constexpr UnaryEntry kUnary[] = {
    {"abs", Unary::Abs},         {"sqrt", Unary::Sqrt},         {"sin", Unary::Sin},
    {"cos", Unary::Cos},         {"tan", Unary::Tan},           {"asin", Unary::Asin},
    {"acos", Unary::Acos},       {"atan", Unary::Atan},         {"exp", Unary::Exp},
    {"log", Unary::Log},         {"ln", Unary::Ln},             {"reverse", Unary::Reverse},
    {"ceiling", Unary::Ceiling}, {"floor", Unary::Floor},       {"intpart", Unary::IntPart},
    {"not", Unary::Not},         {"sgn", Unary::Sgn},           {"barscount", Unary::BarsCount},
    {"barslast", Unary::BarsLast}, {"barssince", Unary::BarsSince},
};

} // namespace

// One mixed argument; a call whose argument is neither series nor number fails without a message.
bool MathFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args)
{
    const UnaryEntry* entry = findByName(kUnary, fname);
    if (!entry)
        return false;
    // The length comes from the engine, not from the argument, because the argument may be a plain
    // number.
    const int bars = engine.BarCount();
    MixedArg x;
    if (!x.read(engine, argText(args, 0)))
        return false;
    Tbian& result = output(engine, target, bars);
    x.protectFrom(result, bars);
    kernels::unary(entry->kind, x.operand(), valuesOf(result, bars));
    return true;
}

} // namespace zepora::formula::functions
