#pragma once

#include <string>
#include <string_view>

namespace zepora::core {

// Formats `value` with a picture of '#', '0', ',' and '.' as money and plain numbers are shown:
// '0' digits are always written, '#' only when significant, any ',' before the point turns on thousands
// separators. Rounding is half away from zero on the value's 18 significant decimal digits, as the
// terminal's users know it from their other trading software (1.005 is 1.0049999... and shows 1.00).
std::string FormatFloatPattern(std::string_view pattern, double value);

// Prefix + value with thousands separators and `decimals` (0 to 7) decimals; empty for exactly 0 when
// blankZero is set.
std::string FormatMoney(int decimals, bool blankZero, std::string_view prefix, double value);

// As FormatMoney without thousands separators.
std::string FormatPlain(int decimals, bool blankZero, std::string_view prefix, double value);

// Decimals of a quote whose pip is `pipSize`: 0.01 gives 2, 0.00001 gives 4 (never more).
int DecimalsFor(double pipSize);

// -1, 0 or 1 comparing a and b at 4 decimals (each times 10000 rounded to an integer, ties to even).
int SameAt4(double a, double b);

} // namespace zepora::core
