#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zepora::core {

// Raw bytes as they cross the wire or a file. Texts inside are GB code page 936, kept as received.
using Bytes = std::string;

inline void putLE32(Bytes& out, std::int32_t v)
{
    char b[4];
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    out.append(b, 4);
}

inline void putLE16(Bytes& out, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

inline std::int32_t getLE32(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                     std::uint32_t(b[3]) << 24);
}

inline std::int16_t getLE16(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::int16_t>(std::uint16_t(b[0]) | std::uint16_t(b[1]) << 8);
}

} // namespace zepora::core
