#include "model/Rounding.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zepora::model {

namespace {

constexpr std::array<double, 16> kPow10 = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Rounds the 15-significant-digit decimal form of x to k decimals, half to even, digit by digit.
double roundDecimal(double x, int k)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x)); // d.dddddddddddddde±XX
    std::string digits;
    digits.push_back(buf[0]);
    digits.append(buf + 2, 14);
    const int exp10 = std::atoi(buf + 17);
    // The kept digits are those down to 10^-k: there are exp10 + 1 + k of them.
    const int keep = exp10 + 1 + k;
    if (keep < 0) return std::copysign(0.0, x);
    if (keep >= static_cast<int>(digits.size())) return x;
    long long kept = keep == 0 ? 0 : std::stoll(digits.substr(0, static_cast<std::size_t>(keep)));
    const char first = digits[static_cast<std::size_t>(keep)];
    const bool restZero = digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) == std::string::npos;
    if (first > '5' || (first == '5' && !restZero) || (first == '5' && restZero && (kept & 1))) ++kept;
    const double r = static_cast<double>(kept) / kPow10[static_cast<std::size_t>(k)];
    return std::copysign(r, x);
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
    const double frac = std::fabs(y - std::trunc(y));
    // Away from a half the binary product decides the same way as the decimal; near one, ask the decimal.
    if (std::fabs(frac - 0.5) > 1e-9 * std::fmax(1.0, std::fabs(y))) return std::nearbyint(y) / scale;
    return roundDecimal(x, k);
}

double RoundHalfEven(double x) { return RoundTo(x, 0); }

} // namespace zepora::model
