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

// Numbers in texts are written with a decimal point whatever the user's locale: the functions below never
// read or write a comma for it, unlike the C library's conversions once a program has taken the locale
// from its environment.

// Reads a number with a decimal point ("0.1", "-2", "+1e-3"); the whole text must be the number and it
// must be finite. False (value untouched) otherwise.
bool ParseNumber(std::string_view text, double& value);
bool ParseNumber(std::string_view text, long double& value);

// The number a text starts with after blanks, read as far as it goes (as strtod does); 0 and `found`
// false when the text does not start with one.
double LeadingNumber(std::string_view text, bool* found = nullptr);

// `value` as printf's "%.<precision>g" writes it ("0.1", "16950", "1e+20").
std::string GeneralNumberText(double value, int precision = 15);

// Puts the C library's number conversions back on the decimal point after an application object has
// taken the whole locale from the environment; texts, dates and messages keep the user's locale.
void PinNumericLocale();

// -1, 0 or 1 comparing a and b at 4 decimals (each times 10000 rounded to an integer, ties to even).
int SameAt4(double a, double b);

} // namespace zepora::core
