/*
 * Handles ASCII-only case folding, trimming and line splitting over byte strings. sameText and
 * findNoCase both fold through upperChar, so only a–z change case.
 */
#include "formula/library/TextUtil.h"

namespace zepora::formula {
namespace {

char upperChar(char c)
{
    // Every byte outside a–z passes unchanged, including high bytes of two-byte characters.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (auto& c : out) c = upperChar(c);
    return out;
}

bool sameText(std::string_view a, std::string_view b)
{
    // Strings of different lengths are never equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperChar(a[i]) != upperChar(b[i])) return false;
    return true;
}

std::size_t findNoCase(std::string_view hay, std::string_view needle)
{
    // An empty needle matches at 0, because two empty views compare equal.
    if (needle.size() > hay.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (sameText(hay.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

std::string trimBlanks(std::string_view s)
{
    // Control characters count as blanks, as the toolkit's Trim has it.
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            // CR LF ends a single line. Example: "a\r\n\r\nb" gives "a", "", "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur.push_back(c);
        }
    }
    // Text after the last line end is kept. "a\n" gives just "a", and an empty input gives no
    // lines.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

std::string joinCrLf(const std::vector<std::string>& lines)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Separators go only between lines, so no CR LF is added at the end.
        if (i) out += "\r\n";
        out += lines[i];
    }
    return out;
}

} // namespace zepora::formula
