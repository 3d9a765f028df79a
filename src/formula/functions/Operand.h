#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace zepora::formula {

// A mixed argument as the kernels see it: a series read bar by bar, or one number for every bar.
struct Operand
{
    const double* values = nullptr; // the series' values, at least as many as the bars computed
    double number = 0.0;
    double sign = 1.0; // -1 reads the negated series

    static Operand series(const double* v, double sign = 1.0) { return Operand{v, 0.0, sign}; }
    static Operand constant(double n) { return Operand{nullptr, n, 1.0}; }

    bool isSeries() const { return values != nullptr; }
    double at(std::size_t i) const { return values ? sign * values[i] : number; }
};

// Truncation toward zero that never overflows: window lengths and integer arguments come from user
// text, so anything huge or not a number is pinned instead of being undefined behaviour.
inline std::int64_t truncToInt64(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

inline int truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A division the formulas allow by zero gives 0, the same answer as the "/" operator.
inline double safeDiv(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}

} // namespace zepora::formula
