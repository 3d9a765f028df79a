/*
 * Evaluates IF, BETWEEN, SMA and the run functions (NDAY, EXIST, LAST and their kin) for the
 * engine. ConditionFamily dispatches on the lower-case name, and each handler reads its arguments
 * in order, stopping at the first failure. Only after every argument is read does a handler create
 * the result series. It then protects each argument from that series and passes the values to a
 * kernel, so a target that is also an argument is read before it is overwritten. IF and BETWEEN
 * size the result by the engine's bar count, and the rest by their first series' count.
 */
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
    // Reset before each read, so a failed read never leaves a value from an earlier argument.
    double v = 0.0;
    if (!numberArg(engine, argText(args, k), v))
        return failWith(engine, argText(args, k), message);
    out = truncToInt(v);
    return true;
}

bool seriesArg(TGS& engine, Args args, std::size_t k, SeriesArg& out)
{
    // A failed resolve falls through to failUndefined, which sets the text naming this argument
    // and returns false.
    return out.resolve(engine, argText(args, k)) || failUndefined(engine, argText(args, k));
}

bool ifThen(TGS& engine, const std::string& target, Args args)
{
    SeriesArg cond;
    MixedArg a;
    MixedArg b;
    // A failed read returns false here without this file adding an error text.
    if (!cond.resolve(engine, argText(args, 0)) || !a.read(engine, argText(args, 1))
        || !b.read(engine, argText(args, 2)))
        return false;
    const int bars = engine.BarCount();
    Tbian& result = output(engine, target, bars);
    // Each argument is protected only after the output exists, since the output may be one of
    // them, as in X:=IF(C,X,0).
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

// The functions of one series (two for NDAY) and up to two numbers, whose result has the count of
// the first series.
struct RunCall {
    SeriesArg x;
    SeriesArg x2;
    int a = 0;
    int b = 0;
};

bool readRunCall(TGS& engine, const std::string& fname, Args args, RunCall& call)
{
    const bool nday = fname == "nday";
    // Counts of trailing numbers: 0 for BARSLASTCOUNT, 2 for LAST and 1 for the rest. They start
    // after the series, so NDAY(X,Y,3) takes a=3 from argument 2 and LAST(X,5,2) takes a=5 and b=2
    // from arguments 1 and 2.
    const int numbers = fname == "barslastcount" ? 0 : (fname == "last" ? 2 : 1);
    const std::size_t first = nday ? 2 : 1;
    // Short-circuiting keeps argument order, so the first failing argument is the one named in the
    // error.
    return seriesArg(engine, args, 0, call.x) && (!nday || seriesArg(engine, args, 1, call.x2))
        && (numbers < 1 || integerArg(engine, args, first, call.a))
        && (numbers < 2 || integerArg(engine, args, first + 1, call.b));
}

void applyRun(const std::string& fname, const RunCall& call, std::span<const double> x, std::span<const double> x2,
              std::span<double> y)
{
    // Any name not tested here falls to LAST; runFunction only passes the seven run names.
    if (fname == "nday")
        kernels::nDay(x, x2, call.a, y);
    else if (fname == "barslastcount")
        kernels::barsLastCount(x, y);
    else if (fname == "upnday")
        kernels::upNDay(x, call.a, y);
    else if (fname == "downnday")
        kernels::downNDay(x, call.a, y);
    else if (fname == "exist")
        kernels::exist(x, call.a, y);
    else if (fname == "every")
        kernels::every(x, call.a, y);
    else
        kernels::last(x, call.a, call.b, y);
}

bool runFunction(TGS& engine, const std::string& target, const std::string& fname, Args args)
{
    RunCall call;
    if (!readRunCall(engine, fname, args, call))
        return false;
    // A window from A bars ago to B bars ago needs A >= B >= 0; any other pair names no bars, and
    // nothing is created.
    if (fname == "last" && !(call.a >= call.b && call.b >= 0))
        return true;
    // Checked after every argument was read, with no argument prefix on the message.
    if (fname == "exist" && call.a < 1)
        return failWith(engine, {}, "EXIST(X,N) N不能小于1!");
    // The result takes X's count; for NDAY, Y is read for the same number of bars.
    const int bars = call.x.count();
    Tbian& result = output(engine, target, bars);
    call.x.protectFrom(result, bars);
    const bool nday = fname == "nday";
    if (nday)
        call.x2.protectFrom(result, bars);
    applyRun(fname, call, call.x.values(bars), nday ? call.x2.values(bars) : std::span<const double>{},
             valuesOf(result, bars));
    return true;
}

bool sma(TGS& engine, const std::string& target, Args args)
{
    SeriesArg x;
    // An unresolved series returns false without an error text from this function.
    if (!x.resolve(engine, argText(args, 0)))
        return false;
    int n = 0;
    int m = 0;
    // SMA's numbers fail with "没有定义!" instead of the default text.
    if (!integerArg(engine, args, 1, n, "没有定义!") || !integerArg(engine, args, 2, m, "没有定义!"))
        return false;
    const int bars = x.count();
    Tbian& result = output(engine, target, bars);
    x.protectFrom(result, bars);
    kernels::sma(x.values(bars), n, m, valuesOf(result, bars));
    return true;
}

} // namespace

// False is returned both for a failed call and for a name outside this family.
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
