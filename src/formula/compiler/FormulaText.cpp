/*
 * Text rules for GBK formula source. TrailMask flags the second byte of each two-byte character,
 * so scans such as CountOperators never read it as an operator or quote. SplitProtected hides the
 * first quoted text behind a placeholder while splitting, then puts it back. SplitHead, HeadName
 * and SplitStyle break a statement into its target, expression and trailing style.
 */
#include "formula/compiler/FormulaText.h"

#include <cstring>

namespace zepora::formula::text {

namespace {

bool isLeadByte(unsigned char ch) { return ch >= 0x81 && ch <= 0xFE; }
bool isTrailByte(unsigned char ch) { return ch >= 0x40 && ch <= 0xFE && ch != 0x7F; }

char lowerAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

} // namespace

std::vector<bool> TrailMask(std::string_view text)
{
    std::vector<bool> mask(text.size(), false);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A valid pair is consumed whole with ++i, so its second byte cannot start a new pair. For
        // example, bytes B0 A1 give the mask [false, true]. A lead byte with no valid follower
        // counts as a single byte.
        if (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()
            && isTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            mask[i + 1] = true;
            ++i;
        }
    }
    return mask;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

bool IsOperatorChar(char ch) { return ch != '\0' && std::strchr("&*+-/<=>^|", ch) != nullptr; }

std::string TrimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Every byte up to 0x20 is trimmed, control bytes included, not only blanks and tabs.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // An empty `from` never matches, so the text is copied unchanged. After a match, scanning
        // resumes past it, so inserted text is never rescanned.
        bool match = !from.empty() && i + from.size() <= text.size();
        for (std::size_t j = 0; match && j < from.size(); ++j)
            match = lowerAscii(text[i + j]) == lowerAscii(from[j]);
        if (match) {
            out.append(to);
            i += from.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

int CountOperators(std::string_view text)
{
    const std::vector<bool> trail = TrailMask(text);
    int count = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (trail[i])
            continue;
        // Quotes toggle, so an unpaired quote hides everything after it.
        if (ch == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || !IsOperatorChar(ch))
            continue;
        // The "=" of "<=" or ">=" is skipped, so each counts as one operator.
        if (ch == '=' && i > 0 && (text[i - 1] == '<' || text[i - 1] == '>'))
            continue;
        // For example, "-A+B" counts 1 and "F(-1,-2)" counts 0.
        if (ch == '-' && (i == 0 || text[i - 1] == '(' || text[i - 1] == ','))
            continue;
        ++count;
    }
    return count;
}

bool FindFirstQuote(std::string_view text, std::size_t& begin, std::size_t& length)
{
    const std::size_t first = text.find('\'');
    if (first == std::string_view::npos)
        return false;
    // With no closing quote the result is false, and begin and length are left untouched.
    const std::size_t second = text.find('\'', first + 1);
    if (second == std::string_view::npos)
        return false;
    begin = first;
    length = second - first + 1;
    return true;
}

std::vector<std::string> SplitProtected(std::string_view text, char delimiter, std::string_view placeholder)
{
    std::string work(text);
    std::string quote;
    std::size_t begin = 0;
    std::size_t length = 0;
    // Only the first quoted text is protected; a delimiter inside a later quote still splits.
    if (FindFirstQuote(text, begin, length)) {
        quote = work.substr(begin, length);
        work.replace(begin, length, placeholder);
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = work.find(delimiter, start);
        // npos as the length takes the rest. "a;" gives "a" and "", and empty text gives one empty
        // piece.
        pieces.push_back(work.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    if (!quote.empty()) {
        // The quote goes back into the first piece that holds the placeholder.
        for (std::string& piece : pieces) {
            const std::size_t at = piece.find(placeholder);
            if (at != std::string::npos) {
                piece.replace(at, placeholder.size(), quote);
                break;
            }
        }
    }
    return pieces;
}

std::string SplitItem(std::string_view text, char delimiter, int k)
{
    const std::vector<std::string> pieces = SplitProtected(text, delimiter);
    // k counts from 1; 0, negative values or values past the end give an empty string.
    return (k >= 1 && k <= static_cast<int>(pieces.size())) ? pieces[k - 1] : std::string();
}

namespace {

// The first "=" that is outside parentheses and quoted text; an "=" inside a call's arguments is a
// comparison, never an assignment.
std::size_t findTopLevelEquals(std::string_view text)
{
    // An unmatched ")" makes depth negative, and no later "=" at that point counts as top level.
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\'')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == '(')
            ++depth;
        else if (ch == ')')
            --depth;
        else if (ch == '=' && depth == 0)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

HeadSplit SplitHead(std::string_view text, bool equalsNeedsParen)
{
    // ":=" is tried before ":", otherwise ":" would split inside it and leave "=" in the
    // expression.
    std::size_t sep = text.find(":=");
    std::size_t length = 2;
    if (sep == std::string_view::npos) {
        sep = text.find(':');
        length = 1;
    }
    if (sep == std::string_view::npos) {
        sep = findTopLevelEquals(text);
        // For example, "A<=B" is a comparison, so there is no head and the whole text is the
        // expression.
        if (sep == std::string_view::npos || (sep > 0 && (text[sep - 1] == '<' || text[sep - 1] == '>')))
            return {std::string(), std::string(text)};
        // For example, "X=MA(C,5)" splits, but "X=C" stays whole when equalsNeedsParen is set.
        if (equalsNeedsParen && text.find('(', sep + 1) == std::string_view::npos)
            return {std::string(), std::string(text)};
        // For example, "A==B" gives head "A==" and expression "B".
        if (sep + 1 < text.size() && text[sep + 1] == '=')
            length = 2;
    }
    return {std::string(text.substr(0, sep + length)), std::string(text.substr(sep + length))};
}

std::string HeadName(std::string_view head)
{
    std::size_t end = head.size();
    // For example, "A:=" gives "A".
    while (end > 0 && (head[end - 1] == ':' || head[end - 1] == '='))
        --end;
    return std::string(head.substr(0, end));
}

StyleSplit SplitStyle(std::string_view expr)
{
    const std::size_t close = expr.rfind(')');
    // For example, "MA(C,5),S" gives "MA(C,5)" and ",S". With no ")", "A,B" gives "A" and ",B".
    const std::size_t comma = expr.find(',', close == std::string_view::npos ? 0 : close + 1);
    if (comma == std::string_view::npos)
        return {std::string(expr), std::string()};
    return {std::string(expr.substr(0, comma)), std::string(expr.substr(comma))};
}

} // namespace zepora::formula::text
