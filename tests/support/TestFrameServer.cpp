/*
 * Implements the loopback frame server. Each accepted socket gets its own frame reader. The bodies
 * a reader decodes are recorded, then either parked by the hold rule or passed to the answerer.
 * The raw bytes from every socket are also appended to one shared buffer before decoding. Answers
 * are framed with the server's compression setting, written in a single write and sent only to a
 * socket that is still connected. sendBodies and sendRaw target the newest connection. refuse and
 * listenAgain close the listener and reopen it on the remembered port.
 */
#include "support/TestFrameServer.h"

#include "net/FrameCodec.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

namespace zepora::test {

TestFrameServer::TestFrameServer(bool compressed) : m_compressed(compressed)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestFrameServer::onNewConnection);
}

TestFrameServer::~TestFrameServer()
{
    // Each socket is detached from this object before the abort, so no handler bound to the server
    // runs while it is being destroyed.
    for (auto& c : m_connections) {
        c->socket->disconnect(this);
        c->socket->abort();
    }
}

TestFrameServer::Answerer TestFrameServer::echo()
{
    return [](const core::Bytes& body) { return std::vector<core::Bytes>{body}; };
}

bool TestFrameServer::listen()
{
    return listenOn("127.0.0.1", m_port);
}

bool TestFrameServer::listenOn(const QString& address, quint16 port)
{
    m_port = port;
    if (!m_server.listen(QHostAddress(address), m_port))
        return false;
    // With port 0 the system picks the port; reading it back gives port() and listenAgain() the
    // real number.
    m_port = m_server.serverPort();
    return true;
}

void TestFrameServer::refuse()
{
    m_server.close();
}

bool TestFrameServer::listenAgain()
{
    return m_server.listen(QHostAddress::LocalHost, m_port);
}

int TestFrameServer::openConnections() const
{
    int n = 0;
    for (const auto& c : m_connections)
        n += c->socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return n;
}

void TestFrameServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_accepted;
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connection->reader.setCompressed(m_compressed);
        // The raw pointer captured below stays valid because each Connection lives in a unique_ptr
        // inside the list, and nothing here removes one before the server goes away.
        Connection* c = connection.get();
        connection->reader.setBodyHandler([this, c](std::string_view body) { onBody(*c, core::Bytes(body)); });
        connect(socket, &QTcpSocket::readyRead, this, [this, c] {
            const QByteArray bytes = c->socket->readAll();
            m_raw.append(bytes.constData(), std::size_t(bytes.size()));
            c->reader.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        });
        m_connections.push_back(std::move(connection));
    }
}

void TestFrameServer::onBody(Connection& connection, const core::Bytes& body)
{
    m_bodies.push_back(body);
    // Every body is recorded before the hold check, so bodies() also lists the ones that are held
    // back.
    if (m_hold && m_hold(body)) {
        m_held.emplace_back(connection.socket, body);
        return;
    }
    answer(connection.socket, body);
}

void TestFrameServer::answer(QTcpSocket* socket, const core::Bytes& body)
{
    // With no answerer set, bodies go unanswered. A held answer released after its socket dropped
    // is discarded here.
    if (!m_answerer || socket->state() != QAbstractSocket::ConnectedState)
        return;
    core::Bytes out;
    for (const core::Bytes& reply : m_answerer(body))
        net::AppendFrame(out, reply, m_compressed);
    if (!out.empty())
        socket->write(out.data(), qint64(out.size()));
}

void TestFrameServer::releaseHeld()
{
    // clear() leaves the moved-from member in a known empty state, so bodies held after this call
    // start a fresh list.
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& [socket, body] : held)
        answer(socket, body);
}

void TestFrameServer::sendBodies(const std::vector<core::Bytes>& bodies)
{
    core::Bytes out;
    for (const core::Bytes& body : bodies)
        net::AppendFrame(out, body, m_compressed);
    sendRaw(out);
}

void TestFrameServer::sendRaw(std::string_view bytes)
{
    // With no client connected yet there is nowhere to send, and the bytes are dropped.
    if (m_connections.empty())
        return;
    QTcpSocket* socket = m_connections.back()->socket;
    socket->write(bytes.data(), qint64(bytes.size()));
    socket->flush();
}

void TestFrameServer::dropConnections()
{
    for (auto& c : m_connections)
        c->socket->abort();
}

} // namespace zepora::test
