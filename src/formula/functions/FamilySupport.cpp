#include "formula/functions/FamilySupport.h"

#include "core/Gbk.h"
#include "formula/runtime/TGS.h"

#include <algorithm>

namespace zepora::formula::functions {

const std::string& argText(const TArgs& args, std::size_t k)
{
    static const std::string empty;
    return k < args.size() ? args[k] : empty;
}

bool failWith(TGS& engine, const std::string& gbkPrefix, std::string_view utf8Message)
{
    engine.SetErrorText(gbkPrefix + core::Utf8ToGbk(utf8Message));
    return false;
}

bool failUndefined(TGS& engine, const std::string& arg)
{
    return failWith(engine, arg, "未定义!");
}

bool numberArg(TGS& engine, const std::string& text, double& value)
{
    value = 0.0;
    return engine.NumericValue(text, value);
}

bool readSeriesAndN(TGS& engine, const TArgs& args, std::vector<double>& x, double& n)
{
    if (!numberArg(engine, argText(args, 1), n))
        return failUndefined(engine, argText(args, 1));
    const Tbian* series = engine.ResolveSeries(argText(args, 0));
    if (!series)
        return failUndefined(engine, argText(args, 0));
    x = copySeries(*series, series->count());
    return true;
}

bool MixedArg::read(TGS& engine, const std::string& text, int bars)
{
    TOperand source;
    if (!engine.ReadOperand(text, source))
        return false;
    m_series = source.isSeries();
    m_number = source.number;
    m_values.clear();
    if (m_series) {
        const int n = std::clamp(bars, 0, Tbian::kCapacity);
        m_values.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            m_values[static_cast<std::size_t>(i)] = source.at(i);
    }
    return true;
}

Operand MixedArg::operand() const
{
    return m_series ? Operand::series(m_values.data()) : Operand::constant(m_number);
}

std::vector<double> copySeries(const Tbian& series, int bars)
{
    const int n = std::clamp(bars, 0, Tbian::kCapacity);
    return std::vector<double>(series.values(), series.values() + n);
}

std::span<double> outputSpan(TGS& engine, const std::string& target, int bars)
{
    const int n = std::clamp(bars, 0, Tbian::kCapacity);
    Tbian& y = engine.OutputSeries(target, n);
    return {y.values(), static_cast<std::size_t>(n)};
}

} // namespace zepora::formula::functions
