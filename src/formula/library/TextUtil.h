#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text helpers of the indicator library. Texts are GB code page 936 bytes: only ASCII letters
// change case and bytes of two-byte characters are never touched.
namespace zepora::formula {

std::string upperAscii(std::string_view s);
bool sameText(std::string_view a, std::string_view b);
// Position of `needle` in `hay` ignoring ASCII case, or npos.
std::size_t findNoCase(std::string_view hay, std::string_view needle);
std::string trimBlanks(std::string_view s);
// Splits at CR LF, LF or a lone CR; a final line ending does not make an empty last line.
std::vector<std::string> splitLines(std::string_view text);
std::string joinCrLf(const std::vector<std::string>& lines);

} // namespace zepora::formula
