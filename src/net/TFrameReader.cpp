#include "net/TFrameReader.h"

#include "core/Compression.h"

#include <algorithm>
#include <cstdint>

namespace zepora::net {
namespace {

// A peer's keep-alive is a bare carriage return (some peers add a line feed); it carries no block.
bool isKeepAlive(std::string_view body)
{
    return !body.empty() && body.size() <= 2 &&
           std::all_of(body.begin(), body.end(), [](char c) { return c == '\r' || c == '\n'; });
}

struct DepthGuard {
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};

} // namespace

TFrameReader::TFrameReader(bool compressed, std::size_t maxFrameLength)
    : m_compressed(compressed), m_maxFrameLength(maxFrameLength)
{
}

void TFrameReader::clear()
{
    m_buffer.clear();
    m_start = 0;
    m_scan = 0;
}

void TFrameReader::feed(std::string_view bytes)
{
    m_buffer.append(bytes);
    drain();
}

void TFrameReader::drain()
{
    // Offsets are re-read from the members after every delivery: a handler may have fed or
    // cleared the reader meanwhile.
    for (;;) {
        const std::size_t at = m_buffer.find(kTerminator, std::max(m_start, m_scan));
        if (at == core::Bytes::npos)
            break;
        const std::size_t begin = m_start;
        m_start = at + kTerminator.size();
        m_scan = m_start;
        deliver(std::string_view(m_buffer).substr(begin, at - begin));
    }
    const std::size_t tail = kTerminator.size() - 1;
    m_scan = std::max(m_start, m_buffer.size() > tail ? m_buffer.size() - tail : 0);
    if (pending() > m_maxFrameLength + tail) {
        const std::size_t dropped = pending();
        clear();
        if (m_onFault)
            m_onFault(Fault::Overflow, "frame of more than " + std::to_string(dropped) +
                                           " bytes without terminator");
        return;
    }
    compact();
}

void TFrameReader::deliver(std::string_view raw)
{
    // `raw` lies in m_buffer, which a nested feed may move: it is decoded into a body buffer of
    // this depth before the handler runs.
    core::Bytes nested;
    core::Bytes& body = m_depth == 0 ? m_plain : nested;
    if (!decode(raw, body))
        return;
    DepthGuard guard(m_depth);
    if (m_onBody)
        m_onBody(body);
}

bool TFrameReader::decode(std::string_view raw, core::Bytes& out)
{
    if (!m_compressed || raw.empty()) {
        out.assign(raw);
        return true;
    }
    if (isKeepAlive(raw))
        return false;
    try {
        if (!PlausibleBlock(raw))
            throw core::CompressionError("declared length " + std::to_string(std::uint32_t(core::getLE32(raw.data()))) +
                                         " beyond what the block can hold");
        core::DecompressBlockInto(raw, out);
        return true;
    } catch (const core::CompressionError& first) {
        // A peer whose keep-alive line ends in CR LF leaves the line feed in front of the next block.
        std::size_t skip = 0;
        while (skip < 2 && skip < raw.size() && (raw[skip] == '\r' || raw[skip] == '\n'))
            ++skip;
        if (skip > 0) {
            try {
                if (!PlausibleBlock(raw.substr(skip)))
                    throw core::CompressionError("implausible");
                core::DecompressBlockInto(raw.substr(skip), out);
                return true;
            } catch (const core::CompressionError&) {
            }
        }
        if (m_onFault)
            m_onFault(Fault::BadBlock, "body of " + std::to_string(raw.size()) + " bytes dropped: " + first.what());
        return false;
    }
}

void TFrameReader::compact()
{
    if (m_start == 0)
        return;
    if (m_start >= m_buffer.size()) {
        m_buffer.clear();
    } else {
        m_buffer.erase(0, m_start);
        m_scan -= std::min(m_scan, m_start);
    }
    m_start = 0;
    if (m_buffer.empty())
        m_scan = 0;
}

} // namespace zepora::net
