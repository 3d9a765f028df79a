/*
 * Provides the helpers every function family shares: argument texts, error texts, numeric reads,
 * argument wrappers that read engine series in place, and the result series. Every length passes
 * through clampBars, so spans stay within 0..Tbian::kCapacity. SeriesArg and MixedArg keep a
 * pointer into engine storage. Their protectFrom copies values only when that pointer is the
 * result series itself, and values and operand then read the copy.
 */
#include "formula/functions/FamilySupport.h"

#include "core/Gbk.h"
#include "formula/runtime/TGS.h"

#include <algorithm>

namespace zepora::formula::functions {

namespace {

std::size_t clampBars(int bars)
{
    // For example, -5 gives 0, and a count above kCapacity gives kCapacity.
    return static_cast<std::size_t>(std::clamp(bars, 0, Tbian::kCapacity));
}

} // namespace

const std::string& argText(const TArgs& args, std::size_t k)
{
    // Static, so a reference can still be returned for a missing argument.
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
    // Cleared first, so a failed read leaves 0 rather than the caller's old value.
    value = 0.0;
    return engine.NumericValue(text, value);
}

bool SeriesArg::resolve(TGS& engine, const std::string& text)
{
    m_series = engine.ResolveSeries(text);
    // Dropped so a reused SeriesArg never reads a copy of an earlier series.
    m_copy.clear();
    return m_series != nullptr;
}

int SeriesArg::count() const
{
    return m_series ? m_series->count() : 0;
}

void SeriesArg::protectFrom(const Tbian& output, int bars)
{
    if (m_series == &output && m_copy.empty())
        m_copy.assign(m_series->values(), m_series->values() + clampBars(bars));
}

std::span<const double> SeriesArg::values(int bars) const
{
    const std::size_t n = clampBars(bars);
    if (!m_copy.empty())
        return {m_copy.data(), std::min(n, m_copy.size())};
    return {m_series->values(), n};
}

bool MixedArg::read(TGS& engine, const std::string& text)
{
    m_copy.clear();
    return engine.ReadOperand(text, m_source);
}

void MixedArg::protectFrom(const Tbian& output, int bars)
{
    if (m_source.series == &output && m_copy.empty())
        m_copy.assign(m_source.series->values(), m_source.series->values() + clampBars(bars));
}

Operand MixedArg::operand() const
{
    if (!m_source.isSeries())
        return Operand::constant(m_source.number);
    // Reads the copy when one was taken, keeping the sign of the source.
    return Operand::series(m_copy.empty() ? m_source.series->values() : m_copy.data(), m_source.sign);
}

bool readSeriesAndN(TGS& engine, const TArgs& args, SeriesArg& x, double& n)
{
    if (!numberArg(engine, argText(args, 1), n))
        return failUndefined(engine, argText(args, 1));
    if (!x.resolve(engine, argText(args, 0)))
        return failUndefined(engine, argText(args, 0));
    return true;
}

Tbian& output(TGS& engine, const std::string& target, int bars)
{
    return engine.OutputSeries(target, static_cast<int>(clampBars(bars)));
}

std::span<double> valuesOf(Tbian& series, int bars)
{
    return {series.values(), clampBars(bars)};
}

} // namespace zepora::formula::functions
