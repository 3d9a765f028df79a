#include "formula/functions/ConditionKernels.h"
#include "formula/functions/FamilySupport.h"
#include "formula/functions/Registry.h"
#include "formula/runtime/TGS.h"

#include <string_view>

namespace zepora::formula::functions {

namespace {

using Args = const TArgs&;

// Series and numbers of one call, examined in argument order; the first that fails names itself
// in the error text ("未定义!" unless the function says otherwise).
class CallReader {
public:
    CallReader(TGS& engine, Args args) : m_engine(engine), m_args(args) {}

    bool series(std::size_t k, std::vector<double>& out, int bars = -1)
    {
        const Tbian* s = m_engine.ResolveSeries(argText(m_args, k));
        if (!s)
            return failUndefined(m_engine, argText(m_args, k));
        out = copySeries(*s, bars < 0 ? s->count() : bars);
        return true;
    }
    bool integer(std::size_t k, int& out, std::string_view message = "未定义!")
    {
        double v = 0.0;
        if (!numberArg(m_engine, argText(m_args, k), v))
            return failWith(m_engine, argText(m_args, k), message);
        out = truncToInt(v);
        return true;
    }

private:
    TGS& m_engine;
    Args m_args;
};

bool ifThen(TGS& engine, const std::string& target, Args args)
{
    const int bars = engine.BarCount();
    const Tbian* cond = engine.ResolveSeries(argText(args, 0));
    MixedArg a;
    MixedArg b;
    if (!cond || !a.read(engine, argText(args, 1), bars) || !b.read(engine, argText(args, 2), bars))
        return false;
    const std::vector<double> x = copySeries(*cond, bars);
    kernels::ifThen(x, a.operand(), b.operand(), outputSpan(engine, target, bars));
    return true;
}

bool between(TGS& engine, const std::string& target, Args args)
{
    const int bars = engine.BarCount();
    MixedArg v[3];
    for (std::size_t k = 0; k < 3; ++k)
        if (!v[k].read(engine, argText(args, k), bars))
            return false;
    kernels::between(v[0].operand(), v[1].operand(), v[2].operand(), outputSpan(engine, target, bars));
    return true;
}

bool runFunction(TGS& engine, const std::string& target, const std::string& fname, Args args)
{
    CallReader read(engine, args);
    std::vector<double> x;
    if (!read.series(0, x))
        return false;
    const int n = static_cast<int>(x.size());
    if (fname == "barslastcount") {
        kernels::barsLastCount(x, outputSpan(engine, target, n));
        return true;
    }
    if (fname == "nday") {
        std::vector<double> x2;
        int days = 0;
        if (!read.series(1, x2, n) || !read.integer(2, days))
            return false;
        kernels::nDay(x, x2, days, outputSpan(engine, target, n));
        return true;
    }
    int a = 0;
    if (!read.integer(1, a))
        return false;
    if (fname == "last") {
        int b = 0;
        if (!read.integer(2, b))
            return false;
        // Without A > B > 0 there is no span of bars to test: nothing is created.
        if (!(a > b && b > 0))
            return true;
        kernels::last(x, a, b, outputSpan(engine, target, n));
        return true;
    }
    if (fname == "exist" && a < 1)
        return failWith(engine, {}, "EXIST(X,N) N不能小于1!");
    const auto y = outputSpan(engine, target, n);
    if (fname == "upnday")
        kernels::upNDay(x, a, y);
    else if (fname == "downnday")
        kernels::downNDay(x, a, y);
    else if (fname == "exist")
        kernels::exist(x, a, y);
    else
        kernels::every(x, a, y);
    return true;
}

bool sma(TGS& engine, const std::string& target, Args args)
{
    const Tbian* source = engine.ResolveSeries(argText(args, 0));
    if (!source)
        return false;
    const std::vector<double> x = copySeries(*source, source->count());
    CallReader read(engine, args);
    int n = 0;
    int m = 0;
    if (!read.integer(1, n, "没有定义!") || !read.integer(2, m, "没有定义!"))
        return false;
    kernels::sma(x, n, m, outputSpan(engine, target, static_cast<int>(x.size())));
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
