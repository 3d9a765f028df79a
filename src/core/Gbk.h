#pragma once

#include <string>
#include <string_view>

namespace zepora::core {

// The one conversion between GB code page 936 bytes (records, files, the wire) and UTF-8 (display,
// source literals, JSON). Bytes that do not convert become U+FFFD on the way to UTF-8 and "?" on the
// way back; neither direction throws.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

} // namespace zepora::core
