#pragma once

#include "core/Bytes.h"
#include "net/TFrameReader.h"

#include <QObject>
#include <QTcpServer>

#include <functional>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

class QTcpSocket;

namespace zepora::test {

// A loopback server that speaks frames, for link tests: it records what clients send, answers
// through a replaceable rule, and misbehaves on demand (holds answers back, splits writes, drops
// connections, refuses new ones). Runs on the test's event loop, so a client's waits serve it too.
class TestFrameServer : public QObject {
public:
    // The bodies to send back for one received body, written in a single write (empty: no answer).
    using Answerer = std::function<std::vector<core::Bytes>(const core::Bytes& body)>;

    explicit TestFrameServer(bool compressed = true);
    ~TestFrameServer() override;

    // Answers every body with itself: a trading request comes back with its tag and command.
    static Answerer echo();

    bool listen();          // on 127.0.0.1, a free port
    // On one loopback address and a given port (0: a free one); two servers on 127.0.0.2 and
    // 127.0.0.3 can share a port and stand for two network lines.
    bool listenOn(const QString& address, quint16 port);
    quint16 port() const { return m_port; }
    void refuse();          // stops listening: connects to port() are refused
    bool listenAgain();     // listens on the same port again

    void setAnswerer(Answerer answerer) { m_answerer = std::move(answerer); }
    // Bodies for which this answers true are kept unanswered until releaseHeld().
    void setHold(std::function<bool(const core::Bytes& body)> hold) { m_hold = std::move(hold); }
    void releaseHeld();

    // To the newest connection: whole frames in one write, or raw bytes as given.
    void sendBodies(const std::vector<core::Bytes>& bodies);
    void sendRaw(std::string_view bytes);
    void dropConnections();

    int connectionCount() const { return m_accepted; }
    int openConnections() const;
    const std::vector<core::Bytes>& bodies() const { return m_bodies; }
    const core::Bytes& rawReceived() const { return m_raw; }
    int heldCount() const { return int(m_held.size()); }

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        net::TFrameReader reader;
    };

    void onNewConnection();
    void onBody(Connection& connection, const core::Bytes& body);
    void answer(QTcpSocket* socket, const core::Bytes& body);

    QTcpServer m_server;
    bool m_compressed;
    quint16 m_port = 0;
    int m_accepted = 0;
    std::list<std::unique_ptr<Connection>> m_connections;
    std::vector<core::Bytes> m_bodies;
    core::Bytes m_raw;
    Answerer m_answerer;
    std::function<bool(const core::Bytes&)> m_hold;
    std::vector<std::pair<QTcpSocket*, core::Bytes>> m_held;
};

} // namespace zepora::test
