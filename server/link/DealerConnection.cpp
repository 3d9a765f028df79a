#include "server/link/DealerConnection.h"

#include "core/Compression.h"
#include "core/DebugLog.h"
#include "net/FrameCodec.h"
#include "server/link/LogText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace zepora::dealer {

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Every time limit of a connection runs on this clock: a change of the wall clock must neither close
// every connection at once nor keep one open for ever.
qint64 monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

DealerConnection* DealerConnection::accept(QTcpSocket* socket, const std::string& service, PeerGuard::Port port,
                                           PeerGuard& guard, QObject* parent)
{
    std::string address = socket->peerAddress().toString().toStdString();
    std::string reason;
    if (!guard.admit(address, port, reason)) {
        std::fprintf(stderr, "%s: refusing %s:%u: %s\n", service.c_str(), address.c_str(), socket->peerPort(),
                     reason.c_str());
        socket->abort();
        socket->deleteLater();
        return nullptr;
    }
    return new DealerConnection(socket, service, port, guard, std::move(address), parent);
}

DealerConnection* DealerConnection::detached(const std::string& service, PeerGuard& guard, FrameSink sink,
                                             QObject* parent)
{
    std::string reason;
    if (!guard.admit("detached", PeerGuard::Port::Trading, reason)) return nullptr;
    auto* conn = new DealerConnection(nullptr, service, PeerGuard::Port::Trading, guard, "detached", parent);
    conn->m_sink = std::move(sink);
    return conn;
}

DealerConnection::DealerConnection(QTcpSocket* socket, std::string service, PeerGuard::Port port, PeerGuard& guard,
                                   std::string address, QObject* parent)
    : QObject(parent), m_socket(socket), m_service(std::move(service)), m_peer(address), m_address(std::move(address)),
      m_guard(guard), m_port(port), m_limits(guard.limits()), m_reader(false, m_limits.maxFrame)
{
    m_reader.setBodyHandler([this](std::string_view raw) { onBody(raw); });
    m_reader.setFaultHandler([this](net::TFrameReader::Fault, const std::string& msg) { abort(msg); });
    if (m_socket) {
        m_socket->setParent(this);
        // Answers and pushes are small and must not wait for the peer's acknowledgements.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_peer = m_address + ":" + std::to_string(m_socket->peerPort());
        connect(m_socket, &QTcpSocket::readyRead, this, &DealerConnection::onReadyRead);
        connect(m_socket, &QTcpSocket::disconnected, this, &DealerConnection::finish);
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { m_stallStart = outputFull() ? monotonicMs() : 0; });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState) finish();
        });
        std::fprintf(stderr, "%s: connection from %s\n", m_service.c_str(), m_peer.c_str());
    }
    m_lastInputMs = monotonicMs();
    // Checked a few times per idle period, so a connection goes soon after its time is up.
    m_watch.setInterval(std::clamp(m_limits.idleSeconds * 250, 100, 5000));
    connect(&m_watch, &QTimer::timeout, this, &DealerConnection::watch);
    if (m_limits.idleSeconds > 0) m_watch.start();
}

DealerConnection::~DealerConnection() { m_guard.release(m_address, m_port); }

void DealerConnection::setDeadline(int ms, const std::string& reason, bool untilFirstFrame)
{
    m_deadlineUntilFrame = untilFirstFrame;
    m_deadlineMs = monotonicMs() + ms;
    m_deadlineReason = reason;
    m_watch.setInterval(std::min(m_watch.interval(), std::clamp(ms / 4, 50, 5000)));
    if (!m_watch.isActive()) m_watch.start();
}

void DealerConnection::watch()
{
    const qint64 now = monotonicMs();
    if (m_deadlineMs > 0 && now >= m_deadlineMs) return abort(m_deadlineReason);
    if (m_limits.idleSeconds > 0 && now - m_lastInputMs >= m_limits.idleSeconds * 1000LL)
        abort("nothing received for " + std::to_string(m_limits.idleSeconds) + " s");
}

void DealerConnection::onReadyRead()
{
    char buf[16384];
    while (m_open && m_socket && m_socket->bytesAvailable() > 0) {
        const qint64 n = m_socket->read(buf, sizeof buf);
        if (n <= 0) break;
        receive(std::string_view(buf, static_cast<std::size_t>(n)));
        // The answers to this batch go out before the next is read, so that a peer that asks much at
        // once and reads it all does not look like one that stopped reading.
        if (m_socket && m_socket->bytesToWrite() > 0) m_socket->flush();
    }
}

void DealerConnection::receive(std::string_view bytes)
{
    m_lastInputMs = monotonicMs();
    if (m_open) m_reader.feed(bytes);
}

void DealerConnection::onBody(std::string_view raw)
{
    if (!m_open) return;
    const qint64 nowMs = monotonicMs();
    if (nowMs - m_windowStart >= 1000) {
        m_windowStart = nowMs;
        m_windowFrames = 0;
        m_windowBytes = 0;
    }
    if (++m_windowFrames > m_limits.maxFramesPerSecond) return abort("flood of frames");
    ++m_framesIn;
    if (m_deadlineUntilFrame) {
        m_deadlineUntilFrame = false;
        m_deadlineMs = 0;
    }
    // Keep-alives (a carriage return, maybe with a line feed) and empty frames carry nothing.
    // Several keep-alives with line endings in a row leave bodies such as "\r\n\r".
    if (raw.size() <= 16 && std::all_of(raw.begin(), raw.end(), isLineEnd)) return;
    std::size_t skip = 0;
    while (skip < raw.size() && skip < 2 && isLineEnd(raw[skip])) ++skip;
    std::string error;
    // A line feed left in front of a block by the peer's keep-alive is tried away as well.
    const bool ok = decodeBlock(raw, error) || (skip > 0 && decodeBlock(raw.substr(skip), error));
    if (!ok) return abort(error);
    if (m_onBody) m_onBody(m_plain);
}

bool DealerConnection::decodeBlock(std::string_view block, std::string& error)
{
    if (block.size() < 4) {
        error = "truncated block";
        return false;
    }
    const auto declared = static_cast<std::uint32_t>(core::getLE32(block.data()));
    if (declared > m_limits.maxFrame || !net::PlausibleBlock(block)) {
        error = "declared length " + std::to_string(declared) + " too large for a block of " +
                std::to_string(block.size()) + " bytes";
        return false;
    }
    // Inflating costs the dealer far more than the peer's sending: a budget per second, checked before.
    m_windowBytes += declared;
    if (m_windowBytes > m_limits.maxDecodedPerSecond) {
        error = "more than " + std::to_string(m_limits.maxDecodedPerSecond) + " bytes a second to inflate";
        return false;
    }
    try {
        core::DecompressBlockInto(block, m_plain);
        return true;
    } catch (const core::CompressionError& e) {
        error = std::string("bad block: ") + e.what();
        return false;
    }
}

bool DealerConnection::send(std::string_view body)
{
    if (!m_open || (!m_socket && !m_sink)) return false;
    if (m_socket && outputFull() && stalled()) {
        abort("peer does not read");
        return false;
    }
    m_out.clear();
    net::AppendFrame(m_out, body, true);
    if (m_socket) m_socket->write(m_out.data(), static_cast<qint64>(m_out.size()));
    else m_sink(m_out);
    return true;
}

bool DealerConnection::outputFull() const
{
    return m_socket && m_socket->bytesToWrite() > m_limits.maxPendingOutput;
}

// Called with the output above the limit: hands what the socket takes to it now, and tells whether
// nothing has moved for the stall time.
bool DealerConnection::stalled()
{
    const qint64 now = monotonicMs();
    const qint64 before = m_socket->bytesToWrite();
    m_socket->flush();
    if (m_stallStart == 0 || m_socket->bytesToWrite() < before) m_stallStart = now;
    return outputFull() && now - m_stallStart >= kStallMs;
}

void DealerConnection::closeAfterFlush()
{
    if (!m_open || !m_socket) return;
    m_open = false;
    m_socket->disconnectFromHost();
}

void DealerConnection::abort(const std::string& reason)
{
    if (!m_open) return;
    m_open = false;
    // A reason may quote what the peer sent.
    const std::string shown = logText(reason, 200);
    std::fprintf(stderr, "%s: closing %s: %s\n", m_service.c_str(), m_peer.c_str(), shown.c_str());
    core::WriteLogFmt("%s: closing %s: %s", m_service.c_str(), m_peer.c_str(), shown.c_str());
    m_reader.clear();
    if (m_socket) m_socket->abort();
    finish();
}

void DealerConnection::finish()
{
    if (m_finished) return;
    m_finished = true;
    m_open = false;
    m_watch.stop();
    if (m_onClosed) m_onClosed();
    deleteLater();
}

} // namespace zepora::dealer
