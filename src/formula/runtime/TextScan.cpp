/*
 * Formula-text helpers that walk GBK bytes in pairs, so case mapping, searching and splitting step
 * over a lead byte together with its follower. find tracks single-quote state, and splitProtected
 * builds on it to keep the first quoted text whole. Numbers are read with from_chars and written
 * with to_chars, so the C locale never affects them. formatNumber trims the fixed text that
 * formatFixed produces.
 */
#include "formula/runtime/TextScan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zepora::formula::text {

namespace {

template <typename Map>
std::string mapAscii(std::string_view s, Map map)
{
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto ch = static_cast<unsigned char>(out[i]);
        // A lead byte in the last position has no follower and goes to map, which leaves bytes
        // above 0x7F unchanged.
        if (isLeadByte(ch) && i + 1 < out.size()) {
            ++i;
            continue;
        }
        out[i] = map(out[i]);
    }
    return out;
}

} // namespace

std::string lower(std::string_view s)
{
    return mapAscii(s, [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
}

std::string upper(std::string_view s)
{
    return mapAscii(s, [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
}

std::string trim(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    // Every control byte counts as blank, not only spaces and tabs.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

size_t find(std::string_view s, std::string_view needle, size_t from, bool skipQuoted)
{
    if (needle.empty())
        return std::string_view::npos;
    bool quoted = false;
    // Scanning starts at 0 even when from is larger, so quote state and byte pairing are correct
    // at from; from only limits where a match may begin.
    for (size_t i = 0; i < s.size(); ++i) {
        const auto ch = static_cast<unsigned char>(s[i]);
        if (isLeadByte(ch) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        // Each quote flips the state and is never matched itself, so with skipQuoted a needle that
        // starts with a quote is never found.
        if (skipQuoted && ch == '\'') {
            quoted = !quoted;
            continue;
        }
        if (i >= from && !quoted && s.compare(i, needle.size(), needle) == 0)
            return i;
    }
    return std::string_view::npos;
}

std::vector<std::string> splitProtected(std::string_view s, char delimiter)
{
    // The first quoted text runs from the first quote to the next one (or to the end).
    const size_t q1 = find(s, "'");
    // Example: "a,'x,y',b,'c,d'" splits into a, 'x,y', b, 'c and d', because only the first quoted
    // text is protected.
    const size_t q2 = q1 == std::string_view::npos ? q1 : find(s, "'", q1 + 1);
    std::vector<std::string> pieces;
    std::string current;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto ch = static_cast<unsigned char>(s[i]);
        const bool inQuote = q1 != std::string_view::npos && i >= q1 && (q2 == std::string_view::npos || i <= q2);
        if (isLeadByte(ch) && i + 1 < s.size()) {
            current += s.substr(i, 2);
            ++i;
            continue;
        }
        if (!inQuote && s[i] == delimiter) {
            pieces.push_back(std::move(current));
            current.clear();
            continue;
        }
        current += s[i];
    }
    // The last piece is always pushed, so empty input gives one empty piece and a trailing
    // delimiter gives an empty last piece.
    pieces.push_back(std::move(current));
    return pieces;
}

bool parseNumber(std::string_view s, double& value)
{
    value = 0.0;
    if (s.empty())
        return false;
    // Only signs, points and digits pass, so exponents, blanks and "+" are rejected before
    // from_chars.
    for (char c : s) {
        if (c != '-' && c != '.' && (c < '0' || c > '9'))
            return false;
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Beyond the double range the number still reads as strtod reads it: an integer part that is not
    // zero overflows to infinity, a fraction of hundreds of zeros underflows to zero.
    if (ec == std::errc::result_out_of_range && end == s.data() + s.size()) {
        const bool negative = s.front() == '-';
        const std::string_view digits = s.substr(negative ? 1 : 0);
        // Example: "-5" followed by 400 digits gives minus infinity; "0.000…1" meets '.' first and
        // gives 0.
        const size_t integer = digits.find_first_not_of('0');
        const bool overflow = integer != std::string_view::npos && digits[integer] != '.';
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        value = negative ? -value : value;
        return true;
    }
    // Texts read only in part, such as "1.2.3" or "1-2", fail here and leave value at 0.
    if (ec != std::errc() || end != s.data() + s.size())
        return false;
    value = v;
    return true;
}

std::string formatNumber(double value)
{
    // Infinity and NaN, including parseNumber's overflowed results, become "0".
    if (!std::isfinite(value))
        return "0";
    std::string out = formatFixed(value, 10);
    const size_t dot = out.find('.');
    if (dot != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    // Example: 2.5 becomes "2.5000000000" and then "2.5". -0.00000000001 rounds to
    // "-0.0000000000", trims to "-0" and returns "0".
    return out == "-0" ? "0" : out;
}

std::string formatFixed(double value, int decimals, int width)
{
    // The largest double has 309 integer digits.
    char buffer[400];
    // The 400-byte buffer holds a sign, 309 integer digits, the point and at most 60 decimals.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::clamp(decimals, 0, 60));
    // A failed conversion yields an empty text, which is still padded to the width.
    std::string out(buffer, result.ec == std::errc() ? result.ptr : buffer);
    const size_t pad = static_cast<size_t>(width < 0 ? -static_cast<int64_t>(width) : width);
    // Example: (3.14159, 2, 6) gives "  3.14"; a width of -6 gives "3.14  ".
    if (out.size() < pad)
        out.insert(width < 0 ? out.size() : 0, pad - out.size(), ' ');
    return out;
}

} // namespace zepora::formula::text
