#include "core/Gbk.h"
#include "formula/functions/FamilySupport.h"
#include "formula/functions/Registry.h"
#include "formula/runtime/TGS.h"

namespace zepora::formula::functions {

// WINNER, COST, PEAK and TROUGH are known names without an implementation: they fail with a message
// instead of compiling into something wrong. RANGE is accepted and does nothing.
bool UnsupportedFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args)
{
    if (fname == "range")
        return true;
    return failWith(engine, core::Utf8ToGbk("尚不支持: ") + fname, "函数 !");
}

} // namespace zepora::formula::functions
