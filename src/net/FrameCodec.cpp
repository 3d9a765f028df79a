#include "net/FrameCodec.h"

#include "core/Compression.h"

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

} // namespace zepora::net
