#include "model/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zepora::model {

namespace {

constexpr std::array<double, 16> kPow10 = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// One unit of the 15th significant digit of a value (given scaled, 0.5 <= v < 4.5e15 here).
double unit15Of(double v)
{
    if (v < 1) return std::pow(10.0, std::floor(std::log10(v)) - 14);
    const auto at = std::upper_bound(kPow10.begin(), kPow10.end(), v); // first power above v
    const auto e = static_cast<int>(at - kPow10.begin()) - 1;           // 10^e <= v < 10^(e+1)
    return e >= 14 ? kPow10[static_cast<std::size_t>(e - 14)] : 1 / kPow10[static_cast<std::size_t>(14 - e)];
}

} // namespace

double RoundTo(double x, int k)
{
    if (k < 0) k = 0;
    if (k > 15) k = 15;
    if (!std::isfinite(x) || x == 0) return x;
    const double scale = kPow10[static_cast<std::size_t>(k)];
    const double y = x * scale;
    if (std::fabs(y) >= 4.5e15) return x; // no decimals left to round
    const double lower = std::floor(y);
    const double half = lower + 0.5;
    // Away from a half the binary product decides as the decimal would. Near one, the value is a decimal
    // tie when its 15 significant digits are exactly that half: within half a unit of the 15th digit.
    if (std::fabs(y - half) <= 1e-11 * std::fmax(1.0, std::fabs(y))) {
        if (std::fabs(y - half) <= 0.5 * unit15Of(std::fabs(y))) {
            const double even = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
            return even / scale;
        }
    }
    return std::nearbyint(y) / scale;
}

double RoundHalfEven(double x) { return RoundTo(x, 0); }

} // namespace zepora::model
