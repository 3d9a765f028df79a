#include "server/quotes/FeedService.h"

#include "core/Bytes.h"
#include "model/BarProtocol.h"

#include <QTcpSocket>

#include <algorithm>

namespace zepora::dealer {

namespace bp = model::barproto;

FeedService::FeedService(BarHistory& history, bool serveTicks, PeerGuard& guard, std::string name, QObject* parent)
    : QObject(parent), m_history(history), m_serveTicks(serveTicks), m_guard(guard), m_name(std::move(name))
{
    connect(&m_server, &QTcpServer::newConnection, this, &FeedService::onNewConnection);
}

FeedService::~FeedService()
{
    // The connections outlive this object's members by a moment: they must not call back into it.
    for (Client& c : m_clients) {
        c.conn->setClosedHandler({});
        c.conn->setBodyHandler({});
    }
}

bool FeedService::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

void FeedService::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* conn = DealerConnection::accept(socket, m_name, m_guard, this);
        if (!conn) continue;
        m_clients.push_back(Client{conn, !m_serveTicks});
        conn->setBodyHandler([this, conn](std::string_view body) { onBody(conn, body); });
        conn->setClosedHandler([this, conn] {
            m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                           [conn](const Client& c) { return c.conn == conn; }),
                            m_clients.end());
        });
    }
}

void FeedService::onBody(DealerConnection* conn, std::string_view body)
{
    // Quote clients send only keep-alives; anything but a bar request is let pass.
    if (body.size() < bp::kMessageSize || core::getLE32(body.data()) != bp::kRequestCommand) return;
    for (Client& c : m_clients)
        if (c.conn == conn) c.chart = true;
    ++m_barRequests;
    const std::string_view request = body.substr(4, bp::kRequestSize);
    conn->send(m_history.answer(request));
}

void FeedService::publishTicks(const std::vector<model::TTickRec>& ticks)
{
    if (ticks.empty() || !m_serveTicks) return;
    core::Bytes body;
    core::putLE16(body, 401);
    body.append(3, '\0');
    for (const model::TTickRec& t : ticks) {
        char rec[model::TTickRec::kSize];
        t.ToBytes(rec);
        body.append(rec, sizeof rec);
    }
    // A send may close a slow client, which removes it from the list: walk a copy.
    const std::vector<Client> clients = m_clients;
    for (const Client& c : clients)
        if (!c.chart) c.conn->send(body);
}

int FeedService::quoteClients() const
{
    return static_cast<int>(std::count_if(m_clients.begin(), m_clients.end(), [](const Client& c) { return !c.chart; }));
}

} // namespace zepora::dealer
