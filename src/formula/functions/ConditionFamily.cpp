#include "formula/functions/ConditionKernels.h"
#include "formula/functions/FamilySupport.h"
#include "formula/functions/Registry.h"
#include "formula/runtime/TGS.h"

#include <string_view>

namespace zepora::formula::functions {

namespace {

using Args = const TArgs&;

// Numbers of one call, examined in argument order; the first that fails names itself in the error
// text ("未定义!" unless the function says otherwise).
bool integerArg(TGS& engine, Args args, std::size_t k, int& out, std::string_view message = "未定义!")
{
    double v = 0.0;
    if (!numberArg(engine, argText(args, k), v))
        return failWith(engine, argText(args, k), message);
    out = truncToInt(v);
    return true;
}

bool seriesArg(TGS& engine, Args args, std::size_t k, SeriesArg& out)
{
    return out.resolve(engine, argText(args, k)) || failUndefined(engine, argText(args, k));
}

bool ifThen(TGS& engine, const std::string& target, Args args)
{
    SeriesArg cond;
    MixedArg a;
    MixedArg b;
    if (!cond.resolve(engine, argText(args, 0)) || !a.read(engine, argText(args, 1))
        || !b.read(engine, argText(args, 2)))
        return false;
    const int bars = engine.BarCount();
    Tbian& result = output(engine, target, bars);
    cond.protectFrom(result, bars);
    a.protectFrom(result, bars);
    b.protectFrom(result, bars);
    kernels::ifThen(cond.values(bars), a.operand(), b.operand(), valuesOf(result, bars));
    return true;
}

bool between(TGS& engine, const std::string& target, Args args)
{
    MixedArg v[3];
    for (std::size_t k = 0; k < 3; ++k)
        if (!v[k].read(engine, argText(args, k)))
            return false;
    const int bars = engine.BarCount();
    Tbian& result = output(engine, target, bars);
    for (MixedArg& arg : v)
        arg.protectFrom(result, bars);
    kernels::between(v[0].operand(), v[1].operand(), v[2].operand(), valuesOf(result, bars));
    return true;
}

// The functions of one series and up to two numbers whose result has the series' count.
bool runFunction(TGS& engine, const std::string& target, const std::string& fname, Args args)
{
    SeriesArg x;
    SeriesArg x2;
    int a = 0;
    int b = 0;
    const bool nday = fname == "nday";
    const int numbers = fname == "barslastcount" ? 0 : (fname == "last" ? 2 : 1);
    if (!seriesArg(engine, args, 0, x) || (nday && !seriesArg(engine, args, 1, x2)))
        return false;
    const std::size_t first = nday ? 2 : 1;
    if ((numbers >= 1 && !integerArg(engine, args, first, a)) || (numbers >= 2 && !integerArg(engine, args, 2, b)))
        return false;
    // Without A > B > 0 there is no span of bars to test: nothing is created.
    if (fname == "last" && !(a > b && b > 0))
        return true;
    if (fname == "exist" && a < 1)
        return failWith(engine, {}, "EXIST(X,N) N不能小于1!");
    const int bars = x.count();
    Tbian& result = output(engine, target, bars);
    x.protectFrom(result, bars);
    const auto xs = x.values(bars);
    const auto y = valuesOf(result, bars);
    if (nday) {
        x2.protectFrom(result, bars);
        kernels::nDay(xs, x2.values(bars), a, y);
    } else if (fname == "barslastcount") {
        kernels::barsLastCount(xs, y);
    } else if (fname == "upnday") {
        kernels::upNDay(xs, a, y);
    } else if (fname == "downnday") {
        kernels::downNDay(xs, a, y);
    } else if (fname == "exist") {
        kernels::exist(xs, a, y);
    } else if (fname == "every") {
        kernels::every(xs, a, y);
    } else {
        kernels::last(xs, a, b, y);
    }
    return true;
}

bool sma(TGS& engine, const std::string& target, Args args)
{
    SeriesArg x;
    if (!x.resolve(engine, argText(args, 0)))
        return false;
    int n = 0;
    int m = 0;
    if (!integerArg(engine, args, 1, n, "没有定义!") || !integerArg(engine, args, 2, m, "没有定义!"))
        return false;
    const int bars = x.count();
    Tbian& result = output(engine, target, bars);
    x.protectFrom(result, bars);
    kernels::sma(x.values(bars), n, m, valuesOf(result, bars));
    return true;
}

} // namespace

bool ConditionFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args)
{
    if (fname == "if")
        return ifThen(engine, target, args);
    if (fname == "between")
        return between(engine, target, args);
    if (fname == "sma")
        return sma(engine, target, args);
    if (fname == "barslastcount" || fname == "upnday" || fname == "downnday" || fname == "nday"
        || fname == "exist" || fname == "every" || fname == "last")
        return runFunction(engine, target, fname, args);
    return false;
}

} // namespace zepora::formula::functions
