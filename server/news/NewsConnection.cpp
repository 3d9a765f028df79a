/*
 * Serves one HTTP request per connection and then closes it. accept asks the guard to admit the
 * peer, and the constructor caps socket buffering and starts a single deadline. onReadyRead
 * gathers bytes until a blank line ends the head, answer checks the request line and headers and
 * asks the responder, and reply writes one response and disconnects. m_answered stops all further
 * reading once a reply is chosen, and the destructor gives the guard's slot back under the same
 * address that accept admitted.
 */
#include "server/news/NewsConnection.h"

#include "server/link/LogText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zepora::dealer {

namespace {

// Maps each status this file sends to its reason phrase; any other status a responder returns,
// such as 500, is sent as "Error".
const char* reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

std::string lower(std::string_view text)
{
    std::string out(text);
    // Each char goes through unsigned char first, because std::tolower on a negative char value is
    // undefined.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// True when a header of the head announces a body: a Content-Length other than 0, or any Transfer-Encoding.
bool announcesBody(std::string_view head)
{
    // Starting at the first newline skips the request line; each pass takes the text between this
    // newline and the next, or up to the end of the head.
    std::size_t at = head.find('\n');
    while (at != std::string_view::npos && at + 1 < head.size()) {
        const std::size_t end = head.find('\n', at + 1);
        std::string_view line = head.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
        at = end;
        const std::size_t colon = line.find(':');
        // Lines without a colon cannot name a header and are skipped.
        if (colon == std::string_view::npos) continue;
        const std::string name = lower(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (name == "transfer-encoding") return true;
        // A value of only zeros, such as "000", or an empty value means no body; "12" means one.
        if (name == "content-length" && value.find_first_not_of('0') != std::string_view::npos) return true;
    }
    return false;
}

} // namespace

NewsConnection* NewsConnection::accept(QTcpSocket* socket, PeerGuard& guard, Responder responder, QObject* parent)
{
    // The address string is both the guard's key and the key the destructor releases, so the two
    // always match.
    std::string address = socket->peerAddress().toString().toStdString();
    std::string reason;
    // A refused socket gets no NewsConnection, so no release is owed for it.
    if (!guard.admit(address, PeerGuard::Port::Other, reason)) {
        std::fprintf(stderr, "news: refusing %s:%u: %s\n", address.c_str(), socket->peerPort(), reason.c_str());
        socket->abort();
        socket->deleteLater();
        return nullptr;
    }
    return new NewsConnection(socket, guard, std::move(address), std::move(responder), parent);
}

NewsConnection::NewsConnection(QTcpSocket* socket, PeerGuard& guard, std::string address, Responder responder,
                               QObject* parent)
    : QObject(parent), m_socket(socket), m_guard(guard), m_address(std::move(address)), m_responder(std::move(responder))
{
    // Reparenting makes the socket die with the connection; the QPointer member turns null if the
    // socket is deleted first.
    m_socket->setParent(this);
    // The socket holds no more than a head of the peer's bytes: a body that follows is left in the kernel.
    m_socket->setReadBufferSize(static_cast<qint64>(kMaxHead));
    connect(m_socket, &QTcpSocket::readyRead, this, &NewsConnection::onReadyRead);
    // After reply's disconnectFromHost the socket emits disconnected once its output is flushed,
    // and that ends the object.
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // An error on a socket that is still connected leaves the end to the disconnect or the
        // deadline.
        if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState) deleteLater();
    });
    // An idle connection, or one that trickles its request or never reads the answer, goes at the deadline.
    const int idleMs = guard.limits().idleSeconds * 1000;
    m_deadline.setSingleShot(true);
    // With idleSeconds 5 the deadline is 5000 ms; with 30, or with 0 or less, it is kRequestMs,
    // 10000 ms.
    m_deadline.setInterval(idleMs > 0 ? std::min(idleMs, kRequestMs) : kRequestMs);
    // The timer is single-shot and never restarted, so it bounds the whole life of the connection,
    // including the wait for the peer to take the answer.
    connect(&m_deadline, &QTimer::timeout, this, [this] { close("no request in time"); });
    m_deadline.start();
}

// Every way the object ends passes through here, so each admit in accept is matched by exactly one
// release.
NewsConnection::~NewsConnection() { m_guard.release(m_address, PeerGuard::Port::Other); }

void NewsConnection::close(const char* reason)
{
    // A null reason closes without a log line.
    if (reason) std::fprintf(stderr, "news: closing %s: %s\n", m_address.c_str(), reason);
    if (m_socket) m_socket->abort();
    deleteLater();
}

void NewsConnection::onReadyRead()
{
    if (!m_socket) return;
    // Bytes after the head (a body, a second request) are never looked at.
    while (!m_answered && m_socket->bytesAvailable() > 0) {
        char buf[2048];
        // Reads are capped at kMaxHead + 4 bytes in total, room for a full head plus its CRLFCRLF
        // terminator; with 8190 bytes held, at most 6 more are read.
        const qint64 n = m_socket->read(buf, static_cast<qint64>(std::min(sizeof buf, kMaxHead + 4 - m_head.size())));
        if (n <= 0) break;
        m_head.append(buf, static_cast<std::size_t>(n));
        // A CRLF terminator is looked for first, then a bare LF one; the head passed on excludes
        // the blank line.
        std::size_t end = m_head.find("\r\n\r\n");
        if (end == std::string::npos) end = m_head.find("\n\n");
        if (end != std::string::npos) return answer(std::string_view(m_head).substr(0, end));
        // More than kMaxHead bytes with no terminator yet means the head is too large.
        if (m_head.size() > kMaxHead) return reply(431, {}, false);
    }
}

void NewsConnection::answer(std::string_view head)
{
    // A head without any newline is taken whole as the request line.
    const std::size_t lineEnd = std::min(head.find('\n'), head.size());
    std::string_view line = head.substr(0, lineEnd);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t s1 = line.find(' ');
    const std::size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
    // Needs two spaces and "HTTP/1." right after the second: "GET /a HTTP/1.1" passes, while "GET
    // /a b HTTP/1.1" gets 400.
    if (s2 == std::string_view::npos || line.substr(s2 + 1).rfind("HTTP/1.", 0) != 0) return reply(400, {}, false);
    const std::string_view method = line.substr(0, s1);
    std::string_view path = line.substr(s1 + 1, s2 - s1 - 1);
    // The comparison is case-sensitive, so "get" is refused with 405.
    if (method != "GET" && method != "HEAD") {
        std::fprintf(stderr, "news: %s sent method %s\n", m_address.c_str(), logText(method).c_str());
        return reply(405, {}, false);
    }
    // This check comes after the method check, so a POST that carries a body gets 405 rather than
    // 413.
    if (announcesBody(head)) return reply(413, {}, false);
    // The query string is dropped; "/x?y=1" reaches the responder as "/x".
    path = path.substr(0, path.find('?'));
    const Response response = m_responder(path);
    // HEAD gets the same status and Content-Length as GET, but no body.
    reply(response.status, response, method == "GET");
}

void NewsConnection::reply(int status, const Response& response, bool withBody)
{
    // This is set before the socket check, so the read loop stops even when the socket is already
    // gone.
    m_answered = true;
    if (!m_socket) return;
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) + "\r\n";
    // A 405 answer lists the allowed methods in an Allow header.
    if (status == 405) out += "Allow: GET, HEAD\r\n";
    if (!response.contentType.empty()) out += "Content-Type: " + response.contentType + "\r\n";
    // Error replies pass an empty Response, so they carry Content-Length 0 and no Content-Type.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (withBody) out += response.body;
    m_socket->write(out.data(), static_cast<qint64>(out.size()));
    m_socket->disconnectFromHost();
}

} // namespace zepora::dealer
