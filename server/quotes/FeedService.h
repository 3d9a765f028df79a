#pragma once

#include "model/TTickRec.h"
#include "server/chart/BarHistory.h"
#include "server/link/DealerConnection.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <cstdint>
#include <string>
#include <vector>

namespace zepora::dealer {

// The quote port (401 frames of 45-byte ticks to every connected client) and the chart-data service
// (a bar request, Int32 100 plus 148 bytes, answered with the header and the bars). On a shared port a
// connection that sends a bar request is a chart-data connection from then on and gets no more ticks.
class FeedService : public QObject {
public:
    FeedService(BarHistory& history, bool serveTicks, PeerGuard& guard, std::string name,
                QObject* parent = nullptr);
    ~FeedService() override;

    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return m_server.serverPort(); }

    // Sends one 401 frame carrying all these ticks to every quote connection.
    void publishTicks(const std::vector<model::TTickRec>& ticks);
    int quoteClients() const;
    std::uint64_t barRequests() const { return m_barRequests; }

private:
    struct Client {
        DealerConnection* conn;
        bool chart = false;
    };
    void onNewConnection();
    void onBody(DealerConnection* conn, std::string_view body);

    BarHistory& m_history;
    bool m_serveTicks;
    PeerGuard& m_guard;
    std::string m_name;
    QTcpServer m_server;
    std::vector<Client> m_clients;
    std::uint64_t m_barRequests = 0;
};

} // namespace zepora::dealer
