/*
 * Turns doubles into text by a digit picture and reads numbers from text through std::to_chars and
 * std::from_chars, so the locale never moves the decimal point. parsePicture reduces a picture to
 * four counts. roundedDigits rounds the value's 18 significant digits to the maximum decimals.
 * FormatFloatPattern then trims, pads, groups and signs the two digit strings. FormatMoney and
 * FormatPlain only cut a longer picture to the wanted decimals and hand it on.
 */
#include "core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace zepora::core {
namespace {

struct Picture {
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

Picture parsePicture(std::string_view pattern)
{
    Picture p;
    bool afterPoint = false;
    for (char c : pattern) {
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',' && !afterPoint) {
            p.thousands = true;
        } else if (c == '0' || c == '#') {
            if (!afterPoint) {
                if (c == '0') ++p.minIntDigits;
            } else {
                ++p.maxDecimals;
                // A '0' makes every decimal up to it mandatory, so "0.#0" asks for at least two.
                if (c == '0') p.minDecimals = p.maxDecimals;
            }
        }
    }
    return p;
}

// Decimal digits of |value| rounded half away from zero at `decimals`, split at the point.
void roundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart)
{
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 17);
    *written.ptr = '\0';
    std::string digits;
    // Scientific form with 17 decimals is "d.ddddddddddddddddde±NN": the first digit, 17 more from
    // offset 2, and the exponent from offset 20, which the terminator written just above lets atoi
    // read.
    digits.push_back(buf[0]);
    digits.append(buf + 2, 17);
    const int exponent = std::atoi(buf + 20);
    int pointAt = exponent + 1; // digits before the point
    // keep is how many leading digits survive. Below zero the value is under a tenth of the last
    // decimal place and becomes 0.
    const int keep = pointAt + decimals;
    if (keep < 0) {
        digits.assign(1, '0');
        pointAt = 1;
    } else {
        digits.resize(std::max<std::size_t>(digits.size(), static_cast<std::size_t>(keep) + 1), '0');
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        int i = keep - 1;
        // Carries the round-up leftwards. For 99.5 at 0 decimals, keep is 2 and the third digit
        // '5' rounds up. Both 9s become 0 and the carry falls off the front, so a '1' is put there
        // and the point moves right, giving 100.
        for (; up && i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] != '9') {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
            digits[static_cast<std::size_t>(i)] = '0';
        }
        if (up && i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointAt;
        }
    }
    // A value under 1 gets leading zeros so its integer part is empty. For 0.006 at 2 decimals the
    // rounding leaves "1" with the point at -1, which becomes "01", so 0.01.
    if (pointAt <= 0) {
        digits.insert(0, static_cast<std::size_t>(-pointAt), '0');
        pointAt = 0;
    }
    digits.resize(std::max(digits.size(), static_cast<std::size_t>(pointAt)), '0');
    intPart = digits.substr(0, static_cast<std::size_t>(pointAt));
    fracPart = digits.substr(static_cast<std::size_t>(pointAt));
    fracPart.resize(static_cast<std::size_t>(decimals), '0');
}

std::string groupThousands(const std::string& digits)
{
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// Keeps fixedPart characters plus one per decimal. fixedPart ends with the point, so 0 decimals
// leaves a bare trailing point and no decimal digits.
std::string moneyPicture(std::string_view full, std::size_t fixedPart, int decimals)
{
    decimals = std::clamp(decimals, 0, 7);
    return std::string(full.substr(0, fixedPart + static_cast<std::size_t>(decimals)));
}

} // namespace

std::string FormatFloatPattern(std::string_view pattern, double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    const Picture pic = parsePicture(pattern);
    std::string intPart, fracPart;
    roundedDigits(value, pic.maxDecimals, intPart, fracPart);

    // Leading zeros go, then the picture's mandatory integer digits come back. With "#.##", 0.5
    // gets an empty integer part and shows ".5".
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
    if (static_cast<int>(intPart.size()) < pic.minIntDigits)
        intPart.insert(0, static_cast<std::size_t>(pic.minIntDigits) - intPart.size(), '0');
    while (static_cast<int>(fracPart.size()) > pic.minDecimals && fracPart.back() == '0') fracPart.pop_back();

    const bool zero = intPart.find_first_not_of('0') == std::string::npos &&
                      fracPart.find_first_not_of('0') == std::string::npos;
    // A value that rounds to zero shows without a sign: "-0.00" would only puzzle a reader.
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += pic.thousands ? groupThousands(intPart) : intPart;
    if (!fracPart.empty()) out += "." + fracPart;
    // Only a picture without mandatory digits can leave nothing here, e.g. "#.##" for 0. The
    // result is never empty.
    if (out.empty() || out == "-") out += "0";
    return out;
}

std::string FormatMoney(int decimals, bool blankZero, std::string_view prefix, double value)
{
    // Only an exact zero (or -0) is blanked. 0.001 at 2 decimals still shows "0.00".
    if (blankZero && value == 0) return {};
    return std::string(prefix) + FormatFloatPattern(moneyPicture("##,###,###,##0.0000000", 15, decimals), value);
}

std::string FormatPlain(int decimals, bool blankZero, std::string_view prefix, double value)
{
    if (blankZero && value == 0) return {};
    return std::string(prefix) + FormatFloatPattern(moneyPicture("0.0000000", 2, decimals), value);
}

int DecimalsFor(double pipSize)
{
    const double v = pipSize * 10000;
    if (v >= 10000) return 0;
    if (v >= 1000) return 1;
    if (v >= 100) return 2;
    if (v >= 10) return 3;
    return 4;
}

namespace {

template <typename T>
bool parseWhole(std::string_view text, T& value)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed. from_chars also reads "inf" and "nan", which isfinite turns
    // away, and an out-of-range number fails on ec.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

} // namespace

bool ParseNumber(std::string_view text, double& value) { return parseWhole(text, value); }

bool ParseNumber(std::string_view text, long double& value) { return parseWhole(text, value); }

double LeadingNumber(std::string_view text, bool* found)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    const bool ok = ec == std::errc() && end != text.data();
    if (found) *found = ok;
    return ok ? v : 0;
}

std::string GeneralNumberText(double value, int precision)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

void PinNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

int SameAt4(double a, double b)
{
    // nearbyint follows the current rounding mode, ties to even by default. 1.23444 and 1.23436
    // both become 12344 and compare 0.
    const double ra = std::nearbyint(a * 10000);
    const double rb = std::nearbyint(b * 10000);
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

} // namespace zepora::core
