/*
 * Escapes a client's text byte by byte into printable ASCII for one log line, cut at cap bytes.
 */
#include "server/link/LogText.h"

namespace zepora::dealer {

std::string logText(std::string_view text, std::size_t cap)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    const std::string_view shown = text.substr(0, cap);
    out.reserve(shown.size() + 8);
    for (const char ch : shown) {
        const auto c = static_cast<unsigned char>(ch);
        // Backslash is doubled so input that already reads "\x1B" cannot pass for an escaped byte
        // 0x1B.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += ch;
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > cap) out += "...";
    return out;
}

} // namespace zepora::dealer
