#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text rules of the formula language shared by the compiler and the runtime. Every helper works on GBK
// bytes: the second byte of a two-byte character is never taken for an operator, a letter or a quote.
namespace zepora::formula::text {

// One flag per byte: true for the second byte of a two-byte GBK character.
std::vector<bool> TrailMask(std::string_view text);

bool IsBlank(char ch);
bool IsOperatorChar(char ch);

// Blanks (and control bytes) removed at both ends.
std::string TrimBlanks(std::string_view text);

// Every occurrence of `from` (ASCII, compared ignoring case) replaced by `to`, scanning left to right.
std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to);

// Operator characters outside quoted text; "<=" and ">=" count once; a "-" at the start of the text or
// directly after "(" or "," is a sign and does not count.
int CountOperators(std::string_view text);

// The first quoted text: from the first single quote to the next one, both included.
bool FindFirstQuote(std::string_view text, std::size_t& begin, std::size_t& length);

// Every piece of the text split at the delimiter, with the first quoted text kept whole (it stands as
// `placeholder` during the split). An empty text gives one empty piece.
std::vector<std::string> SplitProtected(std::string_view text, char delimiter, std::string_view placeholder = "@@_f");

// The k-th piece (k from 1) of SplitProtected; empty beyond the last piece.
std::string SplitItem(std::string_view text, char delimiter, int k);

struct HeadSplit {
    std::string head; // the target name with its separator (":=", ":", "=" or "=="), or empty
    std::string expr;
};

// Splits off the head: the first ":=", else the first ":", else the first "=" outside parentheses and
// quoted text that does not follow "<" or ">". With equalsNeedsParen an "=" separator counts only when a
// "(" follows it somewhere.
HeadSplit SplitHead(std::string_view text, bool equalsNeedsParen);

// The head's name without its separator.
std::string HeadName(std::string_view head);

struct StyleSplit {
    std::string expr;
    std::string style; // with its leading comma, or empty
};

// Splits off the style suffix: the leftmost "," after the last ")" (or of the whole text without ")").
StyleSplit SplitStyle(std::string_view expr);

} // namespace zepora::formula::text
