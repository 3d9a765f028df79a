#include "formula/runtime/OperatorBatch.h"

#include "formula/runtime/TextScan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zepora::formula {

namespace {

// Bars per strip: a few lines' operands and results of this many bars fit the first-level cache.
constexpr int kStrip = 256;

template <typename F>
void combine(const TOperand& a, const TOperand& b, double* y, int from, int to, F f)
{
    if (a.series && b.series) {
        const double* pa = a.series->values();
        const double* pb = b.series->values();
        if (a.sign == 1.0 && b.sign == 1.0) {
            for (int i = from; i < to; ++i)
                y[i] = f(pa[i], pb[i]);
        } else {
            for (int i = from; i < to; ++i)
                y[i] = f(a.sign * pa[i], b.sign * pb[i]);
        }
    } else if (a.series) {
        const double* pa = a.series->values();
        for (int i = from; i < to; ++i)
            y[i] = f(a.sign * pa[i], b.number);
    } else if (b.series) {
        const double* pb = b.series->values();
        for (int i = from; i < to; ++i)
            y[i] = f(a.number, b.sign * pb[i]);
    } else {
        const double v = f(a.number, b.number);
        for (int i = from; i < to; ++i)
            y[i] = v;
    }
}

// "&" and "|" on the truncated values. Conditions are 0 and 1, so whole vectors of bars can usually take
// the 32-bit conversion; only when some value is beyond it (or not a number) does every bar of the strip
// take the saturating 64-bit one.
template <typename F>
void bitwise(const TOperand& a, const TOperand& b, double* y, int from, int to, F f)
{
    combine(a, b, y, from, to, [](double x, double z) { return std::fabs(x) < 2e9 && std::fabs(z) < 2e9 ? 0.0 : 1.0; });
    double outside = 0.0;
    for (int i = from; i < to; ++i)
        outside += y[i];
    if (outside == 0.0)
        combine(a, b, y, from, to, [f](double x, double z) {
            return static_cast<double>(f(static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)));
        });
    else
        combine(a, b, y, from, to, [f](double x, double z) {
            return static_cast<double>(f(text::truncToInt64(x), text::truncToInt64(z)));
        });
}

} // namespace

bool OperatorBatch::parse(std::string_view text, Op& op)
{
    static constexpr std::pair<std::string_view, Op> kNames[] = {
        {"+", Op::Add},      {"-", Op::Sub},           {"*", Op::Mul},   {"/", Op::Div},
        {">", Op::Greater},  {">=", Op::GreaterEqual}, {"<", Op::Less},  {"<=", Op::LessEqual},
        {"=", Op::Equal},    {"&", Op::And},           {"|", Op::Or},    {"^", Op::Power},
    };
    for (const auto& [name, kind] : kNames)
        if (name == text) {
            op = kind;
            return true;
        }
    return false;
}

void OperatorBatch::add(Op op, const TOperand& a, const TOperand& b, Tbian& target, int bars)
{
    m_lines.push_back(Line{op, a, b, &target, bars});
}

void OperatorBatch::run()
{
    if (m_lines.size() == 1) {
        evaluate(m_lines.front(), 0, m_lines.front().bars);
    } else {
        int bars = 0;
        for (const Line& line : m_lines)
            bars = std::max(bars, line.bars);
        for (int from = 0; from < bars; from += kStrip)
            for (const Line& line : m_lines)
                evaluate(line, from, std::min(from + kStrip, line.bars));
    }
    m_lines.clear();
}

void OperatorBatch::evaluate(const Line& line, int from, int to)
{
    if (from >= to)
        return;
    const TOperand& a = line.a;
    const TOperand& b = line.b;
    double* y = line.target->values();
    switch (line.op) {
    case Op::Add: return combine(a, b, y, from, to, [](double x, double z) { return x + z; });
    case Op::Sub: return combine(a, b, y, from, to, [](double x, double z) { return x - z; });
    case Op::Mul: return combine(a, b, y, from, to, [](double x, double z) { return x * z; });
    case Op::Div:
        if (!b.isSeries() && b.number != 0.0)
            // A constant divisor: the multiplication by its reciprocal costs a fraction of a division
            // and differs from it by at most a rounding.
            return combine(a, TOperand{nullptr, 1.0 / b.number}, y, from, to, [](double x, double z) { return x * z; });
        // Written without a branch so that whole vectors of bars divide at once.
        return combine(a, b, y, from, to, [](double x, double z) {
            const bool zero = z == 0.0;
            const double q = x / (zero ? 1.0 : z);
            return zero ? 0.0 : q;
        });
    case Op::Greater: return combine(a, b, y, from, to, [](double x, double z) { return x > z ? 1.0 : 0.0; });
    case Op::GreaterEqual: return combine(a, b, y, from, to, [](double x, double z) { return x >= z ? 1.0 : 0.0; });
    case Op::Less: return combine(a, b, y, from, to, [](double x, double z) { return x < z ? 1.0 : 0.0; });
    case Op::LessEqual: return combine(a, b, y, from, to, [](double x, double z) { return x <= z ? 1.0 : 0.0; });
    case Op::Equal: return combine(a, b, y, from, to, [](double x, double z) { return x == z ? 1.0 : 0.0; });
    case Op::And: return bitwise(a, b, y, from, to, [](auto x, auto z) { return x & z; });
    case Op::Or: return bitwise(a, b, y, from, to, [](auto x, auto z) { return x | z; });
    case Op::Power:
        // The same as POW: a power that is not a finite number gives 0.
        return combine(a, b, y, from, to, [](double x, double z) {
            const double v = std::pow(x, z);
            return std::isfinite(v) ? v : 0.0;
        });
    }
}

} // namespace zepora::formula
