#pragma once

#include "formula/functions/Operand.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Byte-level scanning of formula texts (GBK): a two-byte character is always stepped over whole, so
// its second byte is never case-converted nor taken for an operator or a separator.
namespace zepora::formula::text {

inline bool isLeadByte(unsigned char ch) { return ch >= 0x81 && ch <= 0xFE; }

std::string lower(std::string_view s);
std::string upper(std::string_view s);
std::string trim(std::string_view s);

// First occurrence of needle (ASCII) at a character boundary, from `from`; npos when absent.
// With skipQuoted the inside of single-quoted texts is not searched.
size_t find(std::string_view s, std::string_view needle, size_t from = 0, bool skipQuoted = false);

// Pieces of s split at the delimiter; the first quoted text is never split.
std::vector<std::string> splitProtected(std::string_view s, char delimiter);

// Numbers are read and written with "." as the decimal point whatever the process locale says (the GUI
// takes the user's locale, where the C library would read and write "1,5").

// Decimal number made of "-", "." and digits only, converted whole.
bool parseNumber(std::string_view s, double& value);

// A number as a text NumericValue reads back: fixed notation, trailing zeros dropped.
std::string formatNumber(double value);

// printf's "%W.Df": fixed notation with `decimals` decimals, padded with blanks on the left to `width`
// characters (on the right when width is negative).
std::string formatFixed(double value, int decimals, int width = 0);

// Truncation toward zero that saturates instead of overflowing; NaN gives 0 (inline: the bitwise
// operators call it on every bar).
using formula::truncToInt64;

} // namespace zepora::formula::text
