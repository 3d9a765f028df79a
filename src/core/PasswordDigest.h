#pragma once

#include <string>
#include <string_view>

namespace zepora::core {

// The 16 lower-case hex digits the server knows a password by: the first half of the MD5 digest of the
// trimmed, upper-cased text. The plain password never leaves the terminal.
std::string PasswordDigest(std::string_view text);

// Full MD5 digest of raw bytes as 32 lower-case hex digits.
std::string Md5Hex(std::string_view bytes);

} // namespace zepora::core
