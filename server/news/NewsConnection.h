#pragma once

#include "server/link/PeerGuard.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <string>
#include <string_view>

namespace zepora::dealer {

// One HTTP connection of the news port: a single GET or HEAD without a body, answered and closed.
// The request head is read up to a small cap and within a deadline; a body is never read (a request
// that announces one is answered 413, any other method 405, at once), so a peer can hold neither
// memory nor the connection for long. The connection counts against the guard's caps until it goes.
class NewsConnection : public QObject {
public:
    struct Response {
        int status = 404;
        std::string contentType;
        std::string body;
    };
    // The answer to a GET of this path.
    using Responder = std::function<Response(std::string_view path)>;

    static constexpr std::size_t kMaxHead = 8192;
    static constexpr int kRequestMs = 10000;

    // A connection for an accepted socket, or null (the socket closed, one log line) when the guard's
    // caps are full.
    static NewsConnection* accept(QTcpSocket* socket, PeerGuard& guard, Responder responder, QObject* parent);
    ~NewsConnection() override;

private:
    NewsConnection(QTcpSocket* socket, PeerGuard& guard, std::string address, Responder responder, QObject* parent);
    void onReadyRead();
    void answer(std::string_view head);
    void reply(int status, const Response& response, bool withBody);
    void close(const char* reason);

    QPointer<QTcpSocket> m_socket;
    PeerGuard& m_guard;
    std::string m_address;
    Responder m_responder;
    std::string m_head;
    QTimer m_deadline;
    bool m_answered = false;
};

} // namespace zepora::dealer
