#include "core/TextUtils.h"

#include <algorithm>

namespace zepora::core {
namespace {

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isBlank(char c)
{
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
    return needle.empty() || it != haystack.end();
}

void SplitText(std::string_view text, std::string_view separator, std::vector<std::string>& list, bool keepEmpty)
{
    list.clear();
    if (!separator.empty()) {
        for (auto pos = text.find(separator); pos != std::string_view::npos; pos = text.find(separator)) {
            if (pos > 0 || keepEmpty)
                list.emplace_back(text.substr(0, pos));
            text.remove_prefix(pos + separator.size());
        }
    }
    if (!text.empty())
        list.emplace_back(text);
}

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
    if (address.find("http") != std::string_view::npos)
        return std::string(address);
    return "http://" + std::string(address);
}

} // namespace zepora::core
