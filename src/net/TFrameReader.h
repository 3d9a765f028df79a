#pragma once

#include "core/Bytes.h"
#include "net/FrameCodec.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zepora::net {

// Turns a received byte stream, in any chunking, into plain frame bodies: splits at "SendOK"
// wherever it occurs and inflates compressed blocks. It knows nothing of sockets, so the client
// links, the dealer and the fuzzer share it. A body handler may feed the reader again (a handler
// that waits for an answer dispatches events, and the answer arrives through a nested feed).
class TFrameReader {
public:
    enum class Fault {
        Overflow, // a frame grew past the cap without a terminator: the partial frame is dropped
        BadBlock, // a compressed body would not inflate: that body is dropped
    };
    // `body` is valid until the handler returns.
    using BodyHandler = std::function<void(std::string_view body)>;
    using FaultHandler = std::function<void(Fault fault, const std::string& message)>;

    explicit TFrameReader(bool compressed = false, std::size_t maxFrameLength = kMaxFrameLength);

    void setCompressed(bool compressed) { m_compressed = compressed; }
    bool compressed() const { return m_compressed; }
    void setMaxFrameLength(std::size_t length) { m_maxFrameLength = length; }
    std::size_t maxFrameLength() const { return m_maxFrameLength; }
    void setBodyHandler(BodyHandler handler) { m_onBody = std::move(handler); }
    void setFaultHandler(FaultHandler handler) { m_onFault = std::move(handler); }

    // Delivers every body completed by these bytes, in order, before it returns.
    void feed(std::string_view bytes);
    // Forgets the frame now arriving (a new connection starts clean).
    void clear();
    // Bytes of the frame now arriving, not yet ended by a terminator.
    std::size_t pending() const { return m_buffer.size() - m_start; }

private:
    void drain();
    void deliver(std::string_view raw);
    bool decode(std::string_view raw, core::Bytes& out);
    void compact();

    bool m_compressed;
    std::size_t m_maxFrameLength;
    core::Bytes m_buffer;     // received bytes; frames before m_start are already delivered
    std::size_t m_start = 0;  // first byte of the frame now arriving
    std::size_t m_scan = 0;   // no terminator starts before this offset
    core::Bytes m_plain;      // the outermost delivery's body, reused frame after frame
    int m_depth = 0;          // deliveries in progress (nested feeds)
    BodyHandler m_onBody;
    FaultHandler m_onFault;
};

} // namespace zepora::net
