/*
 * Byte-string helpers for trimming, ASCII-only case mapping and comparison, splitting, token
 * cutting, two character checks and preparing an address for a browser. The functions keep no
 * shared state. upperAscii is the one case fold behind AsciiUpper, SameText and ContainsText.
 * SplitText and CutToken write through their reference arguments; the rest return new values.
 */
#include "core/TextUtils.h"

#include <cctype>

#include <algorithm>

namespace zepora::core {
namespace {

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isBlank(char c)
{
    // The cast keeps bytes of 0x80 and above, such as lead bytes of double-byte characters, from
    // counting as blanks where char is signed.
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

std::string Trim(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (auto& c : out) c = upperAscii(c);
    return out;
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upperAscii(x) == upperAscii(y); });
}

bool ContainsText(std::string_view haystack, std::string_view needle)
{
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                [](char x, char y) { return upperAscii(x) == upperAscii(y); });
    // std::search finds an empty needle at the start, which is end() for an empty haystack, so an
    // empty needle is checked on its own.
    return needle.empty() || it != haystack.end();
}

void SplitText(std::string_view text, std::string_view separator, std::vector<std::string>& list, bool keepEmpty)
{
    list.clear();
    if (!separator.empty()) {
        for (auto pos = text.find(separator); pos != std::string_view::npos; pos = text.find(separator)) {
            // A zero position is an empty part. "a,,b," split at "," gives a and b, or a, an empty
            // part and b with keepEmpty; a trailing separator adds nothing.
            if (pos > 0 || keepEmpty)
                list.emplace_back(text.substr(0, pos));
            text.remove_prefix(pos + separator.size());
        }
    }
    if (!text.empty())
        list.emplace_back(text);
}

// "  key = value " cut at '=' returns "key" and leaves "value" in text.
std::string CutToken(std::string& text, char ch)
{
    const auto pos = text.find(ch);
    if (pos == std::string::npos) {
        std::string token = Trim(text);
        text.clear();
        return token;
    }
    std::string token = Trim(std::string_view(text).substr(0, pos));
    text = Trim(std::string_view(text).substr(pos + 1));
    return token;
}

bool IsIdNumber(std::string_view text)
{
    return text.size() == 18 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'X') || (c >= 'a' && c <= 'x');
           });
}

bool IsPhoneNumber(std::string_view text)
{
    return text.size() > 6 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

std::string NormalizeUrl(std::string_view address)
{
    if (address.empty())
        return {};
    // A scheme is letters, digits, "+", "-" and "." up to a colon; a colon followed by a digit is a
    // host's port ("localhost:8080"), not one.
    std::size_t end = 0;
    const auto schemeChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    };
    while (end < address.size() && schemeChar(address[end])) ++end;
    const bool hasScheme = end > 0 && std::isalpha(static_cast<unsigned char>(address[0])) && end < address.size() &&
                           address[end] == ':' &&
                           !(end + 1 < address.size() && std::isdigit(static_cast<unsigned char>(address[end + 1])));
    if (!hasScheme)
        return "http://" + std::string(address);
    const std::string_view scheme = address.substr(0, end);
    // The scheme is compared without regard to case, and an accepted address is returned
    // unchanged.
    return SameText(scheme, "http") || SameText(scheme, "https") ? std::string(address) : std::string();
}

} // namespace zepora::core
