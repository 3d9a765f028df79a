#pragma once

#include "core/Bytes.h"
#include "net/TFrameReader.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zepora::dealer {

// Limits that keep one connection from hurting the others.
struct ConnectionLimits {
    std::size_t maxFrame = 1u << 20;         // bytes of a frame on the wire, and of a plain body
    int maxFramesPerSecond = 2000;           // more than this is a flood
    std::int64_t maxPendingOutput = 16 << 20; // a peer that stops reading is let go
};

// The dealer's end of one TCP connection: splits the stream at "SendOK", inflates the blocks, hands
// each plain body on, and sends compressed frames. Any fault closes this connection only, with one
// log line.
class DealerConnection : public QObject {
public:
    using BodyHandler = std::function<void(std::string_view body)>;
    using ClosedHandler = std::function<void()>;

    DealerConnection(QTcpSocket* socket, std::string service, ConnectionLimits limits, QObject* parent = nullptr);
    ~DealerConnection() override;

    void setBodyHandler(BodyHandler h) { m_onBody = std::move(h); }
    void setClosedHandler(ClosedHandler h) { m_onClosed = std::move(h); }

    // Sends one frame with this plain body (compressed); false once the connection is closing.
    bool send(std::string_view body);
    // Sends nothing more and closes once the queued bytes are out.
    void closeAfterFlush();
    // Closes at once; `reason` goes to the log.
    void abort(const std::string& reason);

    bool isOpen() const { return m_open; }
    const std::string& peer() const { return m_peer; }
    std::uint64_t framesIn() const { return m_framesIn; }

private:
    void onReadyRead();
    void onBody(std::string_view raw);
    bool decodeBlock(std::string_view block, std::string& error);
    void finish();

    QPointer<QTcpSocket> m_socket;
    std::string m_service;
    std::string m_peer;
    ConnectionLimits m_limits;
    net::TFrameReader m_reader;
    core::Bytes m_plain;
    core::Bytes m_out;
    BodyHandler m_onBody;
    ClosedHandler m_onClosed;
    bool m_open = true;
    bool m_finished = false;
    std::uint64_t m_framesIn = 0;
    qint64 m_windowStart = 0;
    int m_windowFrames = 0;
};

} // namespace zepora::dealer
