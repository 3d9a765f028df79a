#include "net/TIPClientBase.h"

#include "core/Compression.h"
#include "core/DebugLog.h"
#include "net/SocketErrors.h"
#include "net/Socks4.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>

namespace zepora::net {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

template <class Handler>
void TIPClientBase::guarded(const char* what, Handler&& handler)
{
    // Owners' handlers run from the event loop here: an error in one must not unwind through Qt.
    try {
        handler();
    } catch (const std::exception& e) {
        core::WriteLog(std::string("TIPClientBase.") + what + " Failed " + e.what());
    } catch (...) {
        core::WriteLog(std::string("TIPClientBase.") + what + " Failed unknown error");
    }
}

TIPClientBase::TIPClientBase(QObject* owner) : QObject(owner), m_socket(new QTcpSocket(this))
{
    m_keepAlive.setInterval(m_keepAliveMs);
    m_keepAlive.setSingleShot(false);
    connect(&m_keepAlive, &QTimer::timeout, this, &TIPClientBase::onKeepAliveTimer);
    connect(m_socket, &QTcpSocket::connected, this, &TIPClientBase::onSocketConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &TIPClientBase::onSocketDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TIPClientBase::onSocketError);
    connect(m_socket, &QTcpSocket::readyRead, this, &TIPClientBase::onReadyRead);
    connect(m_socket, &QTcpSocket::stateChanged, this, [this] { wakeWaiters(); });
    m_reader.setBodyHandler([this](std::string_view body) { deliverBody(body); });
    m_reader.setFaultHandler(
        [this](TFrameReader::Fault fault, const std::string& message) { onReaderFault(fault, message); });
}

TIPClientBase::~TIPClientBase()
{
    m_keepAlive.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    wakeWaiters();
}

bool TIPClientBase::IsConnected() const
{
    return m_linkUp && m_socket->state() == QAbstractSocket::ConnectedState;
}

void TIPClientBase::SetConnected(bool value)
{
    if (value)
        connectLink();
    else
        disconnectLink();
}

void TIPClientBase::disconnectLink()
{
    // On a dropped link this changes nothing: the keep-alive timer goes on reconnecting.
    if (!IsConnected())
        return;
    m_keepAlive.stop();
    m_connectedBefore = false;
    m_socket->disconnectFromHost();
}

void TIPClientBase::connectLink()
{
    if (IsConnected())
        return;
    // A connect started while another waits (events are dispatched meanwhile) joins that attempt.
    if (m_connectWaits == 0)
        startConnect();
    ++m_connectWaits;
    const int limit = std::min(m_connectWaitMs, std::max(0, m_timeoutSeconds) * 1000);
    waitUntil([this] { return m_connectSignal || IsConnected() || m_errorFlag ||
                              (!m_resolving && m_socket->state() == QAbstractSocket::UnconnectedState); },
              limit);
    --m_connectWaits;
    if (!IsConnected()) {
        // Given up: an attempt left running could connect later with nobody expecting it.
        if (m_connectWaits == 0 && !m_linkUp) {
            ++m_attempt;
            m_socks4Pending = false;
            m_resolving = false;
            m_socket->abort();
        }
        return;
    }
    m_connectedBefore = true;
    if (!m_announced) {
        // Raised once per connection, here rather than in the socket's notification, so that the
        // owner sees the link fully set up (a handler may send at once).
        m_announced = true;
        if (OnConnected)
            OnConnected(*this, RemoteHost, RemotePort);
    }
    if (AutoReconnect && IsConnected() && !m_keepAlive.isActive())
        m_keepAlive.start(m_keepAliveMs);
}

void TIPClientBase::startConnect()
{
    m_connectSignal = false;
    m_errorFlag = false;
    m_reader.clear();
    ++m_attempt;
    m_socks4Pending = false;
    m_resolving = false;
    m_socket->abort();
    m_linkUp = false;
    m_announced = false;
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (FirewallType == FirewallHttp)
        proxy = QNetworkProxy(QNetworkProxy::HttpProxy, qs(FirewallHost), quint16(FirewallPort),
                              qs(FirewallUser), qs(FirewallPassword));
    else if (FirewallType == FirewallSocks5)
        proxy = QNetworkProxy(QNetworkProxy::Socks5Proxy, qs(FirewallHost), quint16(FirewallPort),
                              qs(FirewallUser), qs(FirewallPassword));
    m_socket->setProxy(proxy);
    if (FirewallType != FirewallSocks4) {
        m_socket->connectToHost(qs(RemoteHost), quint16(RemotePort));
        return;
    }
    // SOCKS4 carries an IPv4 address, so the server's name is resolved here before the proxy is called.
    QHostAddress literal;
    if (literal.setAddress(qs(RemoteHost)) && literal.protocol() == QAbstractSocket::IPv4Protocol) {
        m_socks4Address = literal.toIPv4Address();
        openSocket();
        return;
    }
    const std::uint64_t attempt = m_attempt;
    m_resolving = true;
    QHostInfo::lookupHost(qs(RemoteHost), this,
                          [this, attempt](const QHostInfo& info) { onSocks4Resolved(info, attempt); });
}

void TIPClientBase::onSocks4Resolved(const QHostInfo& info, std::uint64_t attempt)
{
    if (attempt != m_attempt)
        return;
    m_resolving = false;
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            m_socks4Address = a.toIPv4Address();
            openSocket();
            return;
        }
    }
    OnClientError(kErrorHostNotFound, "Host " + RemoteHost + " has no IPv4 address");
}

void TIPClientBase::openSocket()
{
    m_socks4Pending = true;
    m_socket->connectToHost(qs(FirewallHost), quint16(FirewallPort));
}

void TIPClientBase::onSocketConnected()
{
    if (m_socks4Pending) {
        const core::Bytes request = Socks4ConnectRequest(m_socks4Address, quint16(RemotePort), FirewallUser);
        m_socket->write(request.data(), qint64(request.size()));
        return;
    }
    linkUp();
}

void TIPClientBase::linkUp()
{
    m_linkUp = true;
    m_connectSignal = true;
    ++m_connectionSerial;
    wakeWaiters();
}

void TIPClientBase::onSocketDisconnected()
{
    const bool wasUp = m_linkUp;
    m_linkUp = false;
    m_socks4Pending = false;
    wakeWaiters();
    if (wasUp && OnDisconnected)
        guarded("OnDisconnected", [this] { OnDisconnected(*this, RemoteHost, RemotePort); });
}

void TIPClientBase::onSocketError(QAbstractSocket::SocketError error)
{
    OnClientError(WinSockErrorCode(error), m_socket->errorString().toStdString());
}

void TIPClientBase::OnClientError(int code, const std::string& description)
{
    m_errorFlag = true;
    if (code != kErrorNotConnected)
        core::WriteLog("!!Error: " + std::to_string(code) + description);
    wakeWaiters();
}

void TIPClientBase::onReadyRead()
{
    // Frames are handled from the event loop, not inside the socket's readyRead: a handler that
    // waits for an answer must still see the socket's next readyRead, which Qt does not raise
    // while an earlier one is being handled.
    if (m_drainPosted)
        return;
    m_drainPosted = true;
    QMetaObject::invokeMethod(this, &TIPClientBase::drainSocket, Qt::QueuedConnection);
}

void TIPClientBase::drainSocket()
{
    m_drainPosted = false;
    while (m_socket->bytesAvailable() > 0) {
        if (m_socks4Pending && !readSocks4Reply())
            return;
        if (m_chunk.size() < kReadChunk)
            m_chunk.resize(kReadChunk);
        const qint64 n = m_socket->read(m_chunk.data(), qint64(m_chunk.size()));
        if (n <= 0)
            return;
        feedReceived(std::string_view(m_chunk.data(), std::size_t(n)));
    }
}

bool TIPClientBase::readSocks4Reply()
{
    if (m_socket->bytesAvailable() < qint64(kSocks4ReplyLength))
        return false;
    char reply[kSocks4ReplyLength];
    m_socket->read(reply, qint64(sizeof reply));
    const int status = Socks4ReplyStatus(std::string_view(reply, sizeof reply));
    m_socks4Pending = false;
    if (status == kSocks4Granted) {
        linkUp();
        return true;
    }
    OnClientError(kErrorConnectionRefused,
                  "SOCKS4 proxy refused the connection (reply " + std::to_string(status) + ")");
    m_socket->abort();
    return false;
}

void TIPClientBase::feedReceived(std::string_view bytes)
{
    m_receivedBytes += bytes.size();
    m_reader.setCompressed(Compress);
    m_reader.feed(bytes);
}

void TIPClientBase::deliverBody(std::string_view body)
{
    guarded("DoClientRevData", [this, body] { DoClientRevData(body.data(), int(body.size())); });
}

void TIPClientBase::onReaderFault(TFrameReader::Fault fault, const std::string& message)
{
    core::WriteLog("TIPClientBase.RevData Failed " + message);
    // A peer that sends an endless frame is not speaking the protocol: drop the connection and let
    // the reconnection start clean.
    if (fault == TFrameReader::Fault::Overflow)
        m_socket->abort();
}

void TIPClientBase::DoClientRevData(const char* data, int len)
{
    if (OnRevData)
        OnRevData(*this, RemoteHost, RemotePort, data, len);
}

bool TIPClientBase::sendFrame(std::string_view body)
{
    if (!IsConnected())
        return false;
    try {
        const core::Bytes frame = EncodeFrame(body, Compress);
        return m_socket->write(frame.data(), qint64(frame.size())) == qint64(frame.size());
    } catch (const std::exception&) {
        return false;
    }
}

bool TIPClientBase::SendData(const char* data, int len)
{
    if (sendFrame(std::string_view(data, data ? std::size_t(std::max(len, 0)) : 0)))
        return true;
    core::WriteLog("Send Data failed");
    return false;
}

void TIPClientBase::setKeepAliveInterval(int ms)
{
    m_keepAliveMs = ms;
    m_keepAlive.setInterval(ms);
}

void TIPClientBase::onKeepAliveTimer()
{
    m_keepAlive.stop();
    if (AutoReconnect && m_connectedBefore) {
        if (!IsConnected())
            guarded("Reconnect", [this] { SetConnected(true); }); // the owner's OnConnected runs in here
        else
            m_socket->write(kKeepAliveFrame.data(), qint64(kKeepAliveFrame.size()));
    }
    m_keepAlive.start(m_keepAliveMs);
}

bool TIPClientBase::waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            break;
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(int(left));
        m_waiters.push_back(&loop);
        const int code = loop.exec();
        m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), &loop));
        // Once the application has been told to quit, every local loop returns at once with -1 (Qt's
        // quit flag stays set until the outermost loop is left), so waiting on would spin at full
        // speed without delivering a single event until the deadline.
        if (code == -1 || QCoreApplication::closingDown()) break;
    }
    return done();
}

void TIPClientBase::wakeWaiters()
{
    for (QEventLoop* loop : m_waiters)
        loop->quit();
}

} // namespace zepora::net
