#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zepora::dealer {

// A text a client sent, made safe for one line of the log or the operator's console: control
// characters, DEL and bytes above 0x7F written as \xNN (so no line can be forged, no escape sequence
// reaches a terminal), and anything beyond `cap` bytes cut and marked with "...".
std::string logText(std::string_view text, std::size_t cap = 64);

} // namespace zepora::dealer
