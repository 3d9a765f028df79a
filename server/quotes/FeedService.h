#pragma once

#include "model/TTickRec.h"
#include "server/chart/BarHistory.h"
#include "server/link/DealerConnection.h"
#include "server/link/PortListener.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace zepora::dealer {

// The quote port (401 frames of 45-byte ticks to every connected client) and the chart-data service
// (a bar request, Int32 100 plus 148 bytes, answered with the header and the bars). On a shared port a
// connection that sends a bar request is a chart-data connection from then on and gets no more ticks.
// Each connection's bar requests are answered at a limited rate (requests and bars per second); those
// beyond it wait their turn, and a connection with too many waiting is closed.
class FeedService : public QObject {
public:
    FeedService(BarHistory& history, bool serveTicks, PeerGuard& guard, std::string name,
                QObject* parent = nullptr);
    ~FeedService() override;

    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return m_listener.port(); }

    // Sends one 401 frame carrying all these ticks to every quote connection.
    void publishTicks(const std::vector<model::TTickRec>& ticks);
    int quoteClients() const;
    std::uint64_t barRequests() const { return m_barRequests; }

private:
    struct Client {
        DealerConnection* conn;
        bool chart = false;
    };
    void onSocket(QTcpSocket* socket);
    // Requests waiting for their turn on one chart-data connection, and its allowance (token buckets).
    struct BarQueue {
        std::deque<std::string> waiting;
        double requests = 0;
        double bars = 0;
        std::int64_t refilled = 0;
    };
    void onBody(DealerConnection* conn, std::string_view body);
    void serveWaiting();
    bool serveOne(DealerConnection* conn, BarQueue& q, const std::string& request);

    BarHistory& m_history;
    bool m_serveTicks;
    PeerGuard& m_guard;
    std::string m_name;
    PortListener m_listener;
    std::vector<Client> m_clients;
    std::map<DealerConnection*, BarQueue> m_barQueues;
    QTimer m_drain;
    std::uint64_t m_barRequests = 0;
};

} // namespace zepora::dealer
