/*
 * Evaluates MAX, MIN, POW, MOD and CROSS: the name picks a kernels::Binary, both mixed arguments
 * are read, and kernels::binary fills an output of the engine's bar count.
 */
#include "formula/functions/FamilySupport.h"
#include "formula/functions/MathKernels.h"
#include "formula/functions/Registry.h"
#include "formula/runtime/TGS.h"

#include <string_view>

namespace zepora::formula::functions {

namespace {

struct BinaryEntry {
    std::string_view name;
    kernels::Binary kind;
};

using kernels::Binary;

constexpr BinaryEntry kBinary[] = {
    {"max", Binary::Max}, {"min", Binary::Min}, {"pow", Binary::Pow},
    {"mod", Binary::Mod}, {"cross", Binary::Cross},
};

} // namespace

// Two mixed arguments; either being neither series nor number fails without a message.
bool TwoArgFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args)
{
    const BinaryEntry* entry = findByName(kBinary, fname);
    if (!entry)
        return false;
    const int bars = engine.BarCount();
    MixedArg a;
    MixedArg b;
    // The second argument is read only after the first succeeds, and both are read before the
    // output is obtained.
    if (!a.read(engine, argText(args, 0)) || !b.read(engine, argText(args, 1)))
        return false;
    Tbian& result = output(engine, target, bars);
    a.protectFrom(result, bars);
    // Both arguments are given the result before the kernel writes into it.
    b.protectFrom(result, bars);
    kernels::binary(entry->kind, a.operand(), b.operand(), valuesOf(result, bars));
    return true;
}

} // namespace zepora::formula::functions
