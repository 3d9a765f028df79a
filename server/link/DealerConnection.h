#pragma once

#include "core/Bytes.h"
#include "net/TFrameReader.h"
#include "server/link/ConnectionLimits.h"
#include "server/link/PeerGuard.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zepora::dealer {

// The dealer's end of one TCP connection: splits the stream at "SendOK", inflates the blocks, hands
// each plain body on, and sends compressed frames. Any fault closes this connection only, with one
// log line; so does a peer that sends nothing at all (not even keep-alives) for the idle time.
class DealerConnection : public QObject {
public:
    using BodyHandler = std::function<void(std::string_view body)>;
    using ClosedHandler = std::function<void()>;

    // A connection for an accepted socket, or null (the socket closed, one log line) when the guard's
    // connection caps are full. The connection holds its place in the guard until it goes.
    static DealerConnection* accept(QTcpSocket* socket, const std::string& service, PeerGuard::Port port,
                                    PeerGuard& guard, QObject* parent);
    // A connection without a socket, to drive the request path directly: bytes come in through
    // receive(), and every frame sent goes to `sink`.
    using FrameSink = std::function<void(std::string_view frame)>;
    static DealerConnection* detached(const std::string& service, PeerGuard& guard, FrameSink sink, QObject* parent);
    ~DealerConnection() override;

    // Bytes as they arrive from the peer, in any chunking.
    void receive(std::string_view bytes);

    void setBodyHandler(BodyHandler h) { m_onBody = std::move(h); }
    void setClosedHandler(ClosedHandler h) { m_onClosed = std::move(h); }

    // Sends one frame with this plain body (compressed); false once the connection is closing. A peer
    // whose queued output stays above the limit while its socket takes nothing for kStallMs is let go.
    bool send(std::string_view body);
    static constexpr qint64 kStallMs = 5000;
    // True while more than the limit of output waits for the peer.
    bool outputFull() const;
    // Sends nothing more and closes once the queued bytes are out.
    void closeAfterFlush();
    // Closes at once; `reason` goes to the log.
    void abort(const std::string& reason);

    // Closes the connection with `reason` unless clearDeadline() comes within `ms` (or, with
    // `untilFirstFrame`, any frame at all, a keep-alive included).
    void setDeadline(int ms, const std::string& reason, bool untilFirstFrame = false);
    void clearDeadline() { m_deadlineMs = 0; }

    bool isOpen() const { return m_open; }
    const std::string& peer() const { return m_peer; }     // address and port
    const std::string& address() const { return m_address; }
    std::uint64_t framesIn() const { return m_framesIn; }
    const ConnectionLimits& limits() const { return m_limits; }

private:
    DealerConnection(QTcpSocket* socket, std::string service, PeerGuard::Port port, PeerGuard& guard,
                     std::string address, QObject* parent);
    void onReadyRead();
    void watch();
    bool stalled();
    void onBody(std::string_view raw);
    bool decodeBlock(std::string_view block, std::string& error);
    void finish();

    QPointer<QTcpSocket> m_socket;
    std::string m_service;
    std::string m_peer;
    std::string m_address;
    PeerGuard& m_guard;
    PeerGuard::Port m_port;
    ConnectionLimits m_limits;
    QTimer m_watch;
    qint64 m_lastInputMs = 0;
    qint64 m_deadlineMs = 0;
    qint64 m_stallStart = 0; // since when the output above the limit has not moved; 0 when below
    std::string m_deadlineReason;
    bool m_deadlineUntilFrame = false;
    net::TFrameReader m_reader;
    core::Bytes m_plain;
    core::Bytes m_out;
    BodyHandler m_onBody;
    ClosedHandler m_onClosed;
    FrameSink m_sink;
    bool m_open = true;
    bool m_finished = false;
    std::uint64_t m_framesIn = 0;
    qint64 m_windowStart = 0;
    int m_windowFrames = 0;
    std::int64_t m_windowBytes = 0;
};

} // namespace zepora::dealer
