#include "core/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace zepora::core {

namespace {

// One compressor per thread, reset for each block: setting one up takes a quarter megabyte of state,
// more work than compressing most blocks of the system. A reset stream makes the same bytes as a new one.
class Deflater {
public:
    Deflater()
    {
        if (deflateInit(&m_zs, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw CompressionError("deflateInit failed");
    }
    ~Deflater() { deflateEnd(&m_zs); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    z_stream& fresh()
    {
        deflateReset(&m_zs);
        return m_zs;
    }

private:
    z_stream m_zs{};
};

// The same for decompressing: a stream's state is set up once per thread and reset for each block.
class Inflater {
public:
    Inflater()
    {
        if (inflateInit(&m_zs) != Z_OK)
            throw CompressionError("inflateInit failed");
    }
    ~Inflater() { inflateEnd(&m_zs); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream& fresh()
    {
        inflateReset(&m_zs);
        return m_zs;
    }

private:
    z_stream m_zs{};
};

} // namespace

double CompressBlock(Bytes& block)
{
    if (block.empty())
        return -1;
    const auto original = block.size();
    if (original > std::numeric_limits<std::uint32_t>::max()) // the length word could not say it
        throw CompressionError("block of " + std::to_string(original) + " bytes too long");
    const uLong bound = compressBound(static_cast<uLong>(original));
    Bytes out(4 + bound, '\0');
    thread_local Deflater deflater;
    z_stream& zs = deflater.fresh();
    zs.next_in = reinterpret_cast<Bytef*>(block.data());
    zs.avail_in = static_cast<uInt>(original);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + 4);
    zs.avail_out = static_cast<uInt>(bound);
    const int rc = deflate(&zs, Z_FINISH);
    if (rc != Z_STREAM_END)
        throw CompressionError("compress failed: " + std::to_string(rc));
    out.resize(4 + zs.total_out);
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

    thread_local Inflater inflater;
    z_stream& zs = inflater.fresh();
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
