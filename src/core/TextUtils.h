#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zepora::core {

// Text helpers over 8-bit (code page 936) strings. Case folding touches ASCII letters only, so the
// bytes of double-byte characters are never altered.

// Removes leading and trailing bytes at or below the blank (spaces and control characters).
std::string Trim(std::string_view text);
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
// Equal without regard to ASCII letter case.
bool SameText(std::string_view a, std::string_view b);
// Contains `needle` without regard to ASCII letter case.
bool ContainsText(std::string_view haystack, std::string_view needle);

// Clears `list`, then adds the parts of `text` between occurrences of `separator` (empty parts only when
// keepEmpty); a non-empty rest is added last. An empty separator yields the whole text as one part.
void SplitText(std::string_view text, std::string_view separator, std::vector<std::string>& list, bool keepEmpty);

// When `ch` occurs in `text`: returns the trimmed part before it and leaves the trimmed part after it in
// `text`. Otherwise returns the trimmed text and empties `text`.
std::string CutToken(std::string& text, char ch);

// Exactly 18 characters, each a digit or a letter A to X in either case.
bool IsIdNumber(std::string_view text);
// More than 6 characters, each a digit or "-".
bool IsPhoneNumber(std::string_view text);

// The address a browser is given: "http://" is put in front of an address without a scheme; one with
// a scheme other than http or https, like an empty one, gives an empty address (nothing is opened).
std::string NormalizeUrl(std::string_view address);

} // namespace zepora::core
