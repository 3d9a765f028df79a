/*
 * Builds outgoing frames (the body, compressed when asked and not empty, then the terminator) and
 * checks a compressed block's declared length before it is inflated.
 */
#include "net/FrameCodec.h"

#include "core/Compression.h"

#include <cstdint>

namespace zepora::net {

void AppendFrame(core::Bytes& out, std::string_view body, bool compress)
{
    if (compress && !body.empty()) {
        core::Bytes block(body);
        core::CompressBlock(block);
        out += block;
    } else {
        out.append(body);
    }
    out.append(kTerminator);
}

core::Bytes EncodeFrame(std::string_view body, bool compress)
{
    core::Bytes out;
    AppendFrame(out, body, compress);
    return out;
}

bool PlausibleBlock(std::string_view block)
{
    if (block.size() < 4) return true; // too short: the decompressor says so
    const auto declared = static_cast<std::uint32_t>(core::getLE32(block.data()));
    // The first four bytes hold the declared length; for example, a ten-byte block may declare at
    // most 6 * 1100 + 1024 = 7624 bytes, and 64-bit arithmetic keeps the product from overflowing.
    return std::uint64_t(declared) <= std::uint64_t(block.size() - 4) * 1100u + 1024u;
}

} // namespace zepora::net
