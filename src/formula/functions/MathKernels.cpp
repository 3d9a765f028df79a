/*
 * Computes the bar-by-bar math functions over mixed operands, each either a series read with a
 * sign or one number for every bar. unary sends the three history-carrying kinds to their own
 * loops and every other kind through kUnaryLoops, one eachBar instantiation per kind indexed by
 * the enum's value. binary picks a lambda for eachBar, except CROSS, which has its own loop
 * because it reads the bar before. A constant operand evaluates its function once and fills the
 * output.
 */
#include "formula/functions/MathKernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace zepora::formula::kernels {

namespace {

// Trigonometry takes and returns degrees: SIN(30) computes sin(pi/6) = 0.5, and ASIN(0.5) divides
// pi/6 by this to give 30.
constexpr double kRadPerDeg = std::numbers::pi / 180.0;

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Callers pass a value that is already whole (from ceil or floor), so this only pins it to the int
// range: CEILING(3e9) gives 2147483647.
double clampedRound(double v)
{
    return static_cast<double>(truncToInt(v));
}

// Remainder of the truncated operands with the dividend's sign; by zero it is 0, and the one
// quotient that overflows (the smallest integer by -1) has remainder 0 anyway.
double truncMod(double a, double b)
{
    const std::int64_t p = truncToInt64(a);
    const std::int64_t q = truncToInt64(b);
    if (q == 0 || q == -1)
        return 0.0;
    // C++ % keeps the dividend's sign: MOD(7.9, -3.2) is 7 % -3 = 1, and MOD(-7, 3) is -1.
    return static_cast<double>(p % q);
}

} // namespace

namespace {

inline double applyUnary(Unary kind, double x)
{
    switch (kind) {
    case Unary::Abs: return std::fabs(x);
    case Unary::Sqrt: return x < 0 ? 0.0 : finiteOrZero(std::sqrt(x));
    case Unary::Sin: return finiteOrZero(std::sin(x * kRadPerDeg));
    case Unary::Cos: return finiteOrZero(std::cos(x * kRadPerDeg));
    case Unary::Tan: return finiteOrZero(std::tan(x * kRadPerDeg));
    // ASIN and ACOS of anything outside [-1, 1] are NaN, and so give 0: ASIN(2) is 0.
    case Unary::Asin: return finiteOrZero(std::asin(x) / kRadPerDeg);
    case Unary::Acos: return finiteOrZero(std::acos(x) / kRadPerDeg);
    case Unary::Atan: return finiteOrZero(std::atan(x) / kRadPerDeg);
    case Unary::Exp: return finiteOrZero(std::exp(x));
    case Unary::Log: return x > 0 ? finiteOrZero(std::log10(x)) : 0.0;
    case Unary::Ln: return x > 0 ? finiteOrZero(std::log(x)) : 0.0;
    case Unary::Reverse: return -x;
    case Unary::Ceiling: return std::isfinite(x) ? clampedRound(std::ceil(x)) : 0.0;
    case Unary::Floor: return std::isfinite(x) ? clampedRound(std::floor(x)) : 0.0;
    // Truncates toward zero, pinned to the int64 range rather than the int range used by CEILING
    // and FLOOR: INTPART(-2.7) is -2, and NaN gives 0.
    case Unary::IntPart: return static_cast<double>(truncToInt64(x));
    // Only an exact 0 is false; NaN compares unequal to 0 and so gives 0.
    case Unary::Not: return x == 0.0 ? 1.0 : 0.0;
    case Unary::Sgn: return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    case Unary::BarsCount:
    case Unary::BarsLast:
    case Unary::BarsSince:
        // These kinds need earlier bars; unary handles them before reaching the table, so here
        // they only end the switch.
        break;
    }
    return 0.0;
}

// The loops are instantiated per function so the choice of function is made once, not per bar.
template <typename F>
void eachBar(Operand x, std::span<double> y, F f)
{
    if (!x.isSeries()) {
        std::fill(y.begin(), y.end(), f(x.number));
        return;
    }
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = f(x.sign * x.values[i]);
}

template <typename F>
void eachBar(Operand a, Operand b, std::span<double> y, F f)
{
    if (a.isSeries() && b.isSeries()) {
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = f(a.sign * a.values[i], b.sign * b.values[i]);
    } else if (a.isSeries()) {
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = f(a.sign * a.values[i], b.number);
    } else if (b.isSeries()) {
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = f(a.number, b.sign * b.values[i]);
    } else {
        std::fill(y.begin(), y.end(), f(a.number, b.number));
    }
}

template <Unary K>
void unaryLoop(Operand x, std::span<double> y)
{
    eachBar(x, y, [](double v) { return applyUnary(K, v); });
}

using UnaryLoop = void (*)(Operand, std::span<double>);

// The table is indexed by the Unary value, so its entries must follow the enum's order. The
// static_assert below checks only that the count equals BarsCount's value (17), not the order.
constexpr UnaryLoop kUnaryLoops[] = {
    unaryLoop<Unary::Abs>,     unaryLoop<Unary::Sqrt>,    unaryLoop<Unary::Sin>,   unaryLoop<Unary::Cos>,
    unaryLoop<Unary::Tan>,     unaryLoop<Unary::Asin>,    unaryLoop<Unary::Acos>,  unaryLoop<Unary::Atan>,
    unaryLoop<Unary::Exp>,     unaryLoop<Unary::Log>,     unaryLoop<Unary::Ln>,    unaryLoop<Unary::Reverse>,
    unaryLoop<Unary::Ceiling>, unaryLoop<Unary::Floor>,   unaryLoop<Unary::IntPart>, unaryLoop<Unary::Not>,
    unaryLoop<Unary::Sgn>,
};
static_assert(std::size(kUnaryLoops) == static_cast<std::size_t>(Unary::BarsCount));

// Example: x = 0,1,0,0,1 gives 0,0,1,2,0. Only values above 0 count as true, and a constant
// operand gives 0 on every bar either way.
void barsLast(Operand x, std::span<double> y)
{
    // Bar i itself counts: 0 on a bar where the condition holds; 0 too while it never held.
    std::ptrdiff_t last = -1;
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (x.at(i) > 0)
            last = static_cast<std::ptrdiff_t>(i);
        y[i] = last < 0 ? 0.0 : static_cast<double>(static_cast<std::ptrdiff_t>(i) - last);
    }
}

// Unlike barsLast, the start never moves after the first true bar: x = 0,1,0,1 gives 0,0,1,2.
void barsSince(Operand x, std::span<double> y)
{
    std::ptrdiff_t first = -1;
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (first < 0 && x.at(i) > 0)
            first = static_cast<std::ptrdiff_t>(i);
        y[i] = first < 0 ? 0.0 : static_cast<double>(static_cast<std::ptrdiff_t>(i) - first);
    }
}

// A strict upward crossing: a is below b on bar i-1 and above it on bar i. a = 1,3 against b = 2,2
// gives 0,1; touching b on either bar gives 0, and bar 0 is always 0.
void cross(Operand a, Operand b, std::span<double> y)
{
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = i > 0 && a.at(i - 1) < b.at(i - 1) && a.at(i) > b.at(i) ? 1.0 : 0.0;
}

} // namespace

double unaryValue(Unary kind, double x)
{
    return applyUnary(kind, x);
}

void unary(Unary kind, Operand x, std::span<double> y)
{
    switch (kind) {
    case Unary::BarsCount:
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = static_cast<double>(i + 1);
        return;
    case Unary::BarsLast:
        return barsLast(x, y);
    case Unary::BarsSince:
        return barsSince(x, y);
    default:
        // Valid only because every kind that reaches here is below BarsCount.
        return kUnaryLoops[static_cast<std::size_t>(kind)](x, y);
    }
}

void binary(Binary kind, Operand a, Operand b, std::span<double> y)
{
    switch (kind) {
    case Binary::Max:
        return eachBar(a, b, y, [](double p, double q) { return p > q ? p : q; });
    case Binary::Min:
        return eachBar(a, b, y, [](double p, double q) { return p > q ? q : p; });
    case Binary::Pow:
        // POW(-8, 1/3) is NaN and POW(10, 400) overflows; both give 0.
        return eachBar(a, b, y, [](double p, double q) { return finiteOrZero(std::pow(p, q)); });
    case Binary::Mod:
        return eachBar(a, b, y, truncMod);
    case Binary::Cross:
        // Not run through eachBar, because each bar also reads the one before.
        return cross(a, b, y);
    }
}

} // namespace zepora::formula::kernels
