#include "core/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace zepora::core {

double CompressBlock(Bytes& block)
{
    if (block.empty())
        return -1;
    const auto original = block.size();
    uLongf bound = compressBound(static_cast<uLong>(original));
    Bytes out(4 + bound, '\0');
    uLongf written = bound;
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data() + 4), &written,
                             reinterpret_cast<const Bytef*>(block.data()), static_cast<uLong>(original),
                             Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw CompressionError("compress failed: " + std::to_string(rc));
    out.resize(4 + written);
    const auto n = static_cast<std::uint32_t>(original);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    block.swap(out);
    return static_cast<double>(block.size()) / static_cast<double>(original);
}

void DecompressBlockInto(std::string_view block, Bytes& out)
{
    if (block.size() < 4)
        throw CompressionError("compressed block shorter than its length word");
    const auto declared = static_cast<std::uint32_t>(getLE32(block.data()));
    if (declared > kMaxBlockLength)
        throw CompressionError("declared length " + std::to_string(declared) + " above the limit");
    // The buffer grows with what the stream really inflates to: a few bytes declaring megabytes
    // must not cost megabytes of memory each time.
    constexpr std::size_t kFirstChunk = 64 * 1024;
    out.resize(std::min<std::size_t>(declared, kFirstChunk));

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw CompressionError("inflateInit failed");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data() + 4));
    zs.avail_in = static_cast<uInt>(block.size() - 4);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&zs, Z_FINISH);
    while (rc == Z_BUF_ERROR && zs.avail_out == 0 && out.size() < declared) {
        const std::size_t done = out.size();
        out.resize(std::min<std::size_t>(declared, done * 2));
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        zs.avail_out = static_cast<uInt>(out.size() - done);
        rc = inflate(&zs, Z_FINISH);
    }
    // A zero-length output buffer makes zlib answer Z_BUF_ERROR even for a complete empty stream.
    if (rc == Z_BUF_ERROR && declared == 0 && zs.avail_in > 0) {
        unsigned char spare;
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        if (rc == Z_STREAM_END && zs.total_out != 0)
            rc = Z_DATA_ERROR;
    }
    const auto produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw CompressionError(std::string("inflate failed: ") + (zs.msg ? zs.msg : std::to_string(rc)));
    if (produced != declared)
        throw CompressionError("stream inflated to " + std::to_string(produced) + " bytes, declared " +
                               std::to_string(declared));
}

void DecompressBlock(Bytes& block)
{
    Bytes out;
    DecompressBlockInto(block, out);
    block.swap(out);
}

} // namespace zepora::core
