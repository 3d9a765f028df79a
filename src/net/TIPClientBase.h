#pragma once

#include "core/Bytes.h"
#include "net/TFrameReader.h"

#include <QAbstractSocket>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QEventLoop;
class QHostInfo;
class QTcpSocket;

namespace zepora::net {

// The client end of every framed connection to the servers (trading, quotes, chart data): frames
// split at "SendOK", optional compression, an optional proxy (HTTP tunnel, SOCKS4, SOCKS5), a
// connect that waits while events keep flowing, keep-alive and reconnection after a drop.
// Lives on the user-interface thread; every notification is delivered there. Handlers may send,
// connect and wait (waits nest), but must not destroy the link they were called by.
class TIPClientBase : public QObject {
public:
    // Sender, RemoteHost, RemotePort.
    using ConnectionHandler = std::function<void(TIPClientBase& sender, const std::string& host, int port)>;
    // Sender, RemoteHost, RemotePort, the body and its length (valid until the handler returns).
    using RevDataHandler =
        std::function<void(TIPClientBase& sender, const std::string& host, int port, const char* data, int len)>;

    enum : std::uint8_t { FirewallNone = 0, FirewallHttp = 1, FirewallSocks4 = 2, FirewallSocks5 = 3 };

    static constexpr int kKeepAliveIntervalMs = 5000;
    static constexpr int kConnectWaitMs = 5000;
    static constexpr int kDefaultTimeoutSeconds = 60;

    explicit TIPClientBase(QObject* owner = nullptr);
    ~TIPClientBase() override;
    TIPClientBase(const TIPClientBase&) = delete;
    TIPClientBase& operator=(const TIPClientBase&) = delete;

    // Set by the owner before connecting.
    bool Compress = false;
    bool AutoReconnect = false;
    std::uint8_t FirewallType = FirewallNone;
    int FirewallPort = 0;
    std::string FirewallUser;
    std::string FirewallPassword; // handed to the proxy only; never logged
    std::string FirewallHost;
    int RemotePort = 0;
    std::string RemoteHost;

    ConnectionHandler OnConnected;
    ConnectionHandler OnDisconnected;
    RevDataHandler OnRevData;

    bool IsConnected() const;
    // true: connects (waiting up to 5000 ms, dispatching events) unless connected already; the
    // caller learns the outcome from IsConnected. false: closes a connected link and ends keep-alive
    // and reconnection; on a link that is not connected it changes nothing.
    void SetConnected(bool value);
    // Sends one frame whose plain body is the given bytes; does not connect. False (and "Send Data
    // failed" in the debug log) when the frame could not be handed to the socket.
    bool SendData(const char* data, int len);

    // The TCP notification "error": sets the error flag and logs the code unless it is 10057.
    void OnClientError(int code, const std::string& description);

    // Bytes as they came from the socket; the socket path calls it, and tests and benchmarks may.
    void feedReceived(std::string_view bytes);

    // Times; the defaults are the protocol's, tests shorten them.
    void setKeepAliveInterval(int ms);
    int keepAliveInterval() const { return m_keepAliveMs; }
    void setConnectWait(int ms) { m_connectWaitMs = ms; }
    int connectWait() const { return m_connectWaitMs; }
    // The TCP component's time-out in seconds; it also bounds the connect wait.
    void setTimeout(int seconds) { m_timeoutSeconds = seconds; }
    int timeout() const { return m_timeoutSeconds; }
    void setMaxFrameLength(std::size_t length) { m_reader.setMaxFrameLength(length); }
    std::size_t maxFrameLength() const { return m_reader.maxFrameLength(); }

    bool keepAliveActive() const { return m_keepAlive.isActive(); }
    std::uint64_t receivedBytes() const { return m_receivedBytes; }
    // Changes with every connection that comes up (a request waits only on the one it was sent on).
    std::uint64_t connectionSerial() const { return m_connectionSerial; }

protected:
    // Called once for every complete, decompressed body; the base raises OnRevData.
    virtual void DoClientRevData(const char* data, int len);

    // Hands a whole frame to the socket in one write; false when that failed.
    bool sendFrame(std::string_view body);
    // Runs a local event loop until `done` answers true or `ms` have passed; woken by every change
    // of the link's state and by wakeWaiters. Returns done() at the end.
    // Ends at once when the application is quitting: a quit makes every local loop return immediately.
    bool waitUntil(const std::function<bool()>& done, int ms);
    void wakeWaiters();

private:
    void connectLink();
    void disconnectLink();
    void startConnect();
    void openSocket();
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onReadyRead();
    void drainSocket();
    bool readSocks4Reply();
    void onSocks4Resolved(const QHostInfo& info, std::uint64_t attempt);
    void onKeepAliveTimer();
    void linkUp();
    void onReaderFault(TFrameReader::Fault fault, const std::string& message);
    void deliverBody(std::string_view body);
    template <class Handler>
    static void guarded(const char* what, Handler&& handler);

    QTcpSocket* m_socket;
    TFrameReader m_reader;
    QTimer m_keepAlive;
    int m_keepAliveMs = kKeepAliveIntervalMs;
    int m_connectWaitMs = kConnectWaitMs;
    int m_timeoutSeconds = kDefaultTimeoutSeconds;
    bool m_connectedBefore = false;
    bool m_connectSignal = false;
    bool m_errorFlag = false;
    bool m_linkUp = false;        // the socket is connected and any proxy handshake is done
    bool m_announced = false;     // OnConnected raised for this connection
    bool m_socks4Pending = false; // connected to a SOCKS4 proxy, its reply not read yet
    bool m_resolving = false;     // looking up the server's address for SOCKS4
    std::uint32_t m_socks4Address = 0;
    int m_connectWaits = 0;       // connect waits in progress (they may nest)
    std::uint64_t m_attempt = 0;  // connect attempts started; stale resolutions are ignored
    std::uint64_t m_connectionSerial = 0;
    std::uint64_t m_receivedBytes = 0;
    bool m_drainPosted = false;
    std::string m_chunk;
    std::vector<QEventLoop*> m_waiters;
};

} // namespace zepora::net
