#include "formula/functions/MathKernels.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace zepora::formula::kernels {

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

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
    return static_cast<double>(p % q);
}

} // namespace

double unaryValue(Unary kind, double x)
{
    switch (kind) {
    case Unary::Abs: return std::fabs(x);
    case Unary::Sqrt: return x < 0 ? 0.0 : finiteOrZero(std::sqrt(x));
    case Unary::Sin: return finiteOrZero(std::sin(x * kRadPerDeg));
    case Unary::Cos: return finiteOrZero(std::cos(x * kRadPerDeg));
    case Unary::Tan: return finiteOrZero(std::tan(x * kRadPerDeg));
    case Unary::Asin: return finiteOrZero(std::asin(x) / kRadPerDeg);
    case Unary::Acos: return finiteOrZero(std::acos(x) / kRadPerDeg);
    case Unary::Atan: return finiteOrZero(std::atan(x) / kRadPerDeg);
    case Unary::Exp: return finiteOrZero(std::exp(x));
    case Unary::Log: return x > 0 ? finiteOrZero(std::log10(x)) : 0.0;
    case Unary::Ln: return x > 0 ? finiteOrZero(std::log(x)) : 0.0;
    case Unary::Reverse: return -x;
    case Unary::Ceiling: return std::isfinite(x) ? clampedRound(std::ceil(x)) : 0.0;
    case Unary::Floor: return std::isfinite(x) ? clampedRound(std::floor(x)) : 0.0;
    case Unary::IntPart: return static_cast<double>(truncToInt64(x));
    case Unary::Not: return x == 0.0 ? 1.0 : 0.0;
    case Unary::Sgn: return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    case Unary::BarsCount:
    case Unary::BarsLast:
    case Unary::BarsSince:
        break;
    }
    return 0.0;
}

void unary(Unary kind, Operand x, std::span<double> y)
{
    switch (kind) {
    case Unary::BarsCount:
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = static_cast<double>(i + 1);
        return;
    case Unary::BarsLast: {
        // Bar i itself counts: 0 on a bar where the condition holds; 0 too while it never held.
        std::ptrdiff_t last = -1;
        for (std::size_t i = 0; i < y.size(); ++i) {
            if (x.at(i) > 0)
                last = static_cast<std::ptrdiff_t>(i);
            y[i] = last < 0 ? 0.0 : static_cast<double>(static_cast<std::ptrdiff_t>(i) - last);
        }
        return;
    }
    case Unary::BarsSince: {
        std::ptrdiff_t first = -1;
        for (std::size_t i = 0; i < y.size(); ++i) {
            if (first < 0 && x.at(i) > 0)
                first = static_cast<std::ptrdiff_t>(i);
            y[i] = first < 0 ? 0.0 : static_cast<double>(static_cast<std::ptrdiff_t>(i) - first);
        }
        return;
    }
    default:
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = unaryValue(kind, x.at(i));
    }
}

void binary(Binary kind, Operand a, Operand b, std::span<double> y)
{
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double p = a.at(i);
        const double q = b.at(i);
        switch (kind) {
        case Binary::Max: y[i] = p > q ? p : q; break;
        case Binary::Min: y[i] = p > q ? q : p; break;
        case Binary::Pow: y[i] = finiteOrZero(std::pow(p, q)); break;
        case Binary::Mod: y[i] = truncMod(p, q); break;
        case Binary::Cross:
            y[i] = i > 0 && a.at(i - 1) < b.at(i - 1) && p > q ? 1.0 : 0.0;
            break;
        }
    }
}

} // namespace zepora::formula::kernels
