#pragma once

#include "server/link/DealerConnection.h"
#include "server/link/PortListener.h"
#include "server/trading/TradingEngine.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace zepora::dealer {

class TradingSession;

// The trading port: accepts connections, runs one session per connection, and routes every push to
// the sessions signed in as the account it concerns.
class TradingService : public QObject {
public:
    TradingService(TradingEngine& engine, PeerGuard& guard, QObject* parent = nullptr);
    ~TradingService() override;

    bool listen(const QHostAddress& address, quint16 port);
    // Runs a session on a connection (one accepted here, or a detached one); the session goes with it.
    TradingSession& adopt(DealerConnection* conn);
    quint16 port() const { return m_listener.port(); }

    TradingEngine& engine() { return m_engine; }
    PeerGuard& guard() { return m_guard; }

    // Sends a frame with tag 0 to every session signed in as `custId`.
    void pushTo(const std::string& custId, std::int16_t command, std::string_view payload);
    // Sends the pushes of a change: bills (5105), pending orders (5106), history (5108), then the account (301).
    void publish(const ChangeSet& changes);
    // Every session that started its pushes gets the frame.
    void pushToStarted(std::int16_t command, std::string_view payload);
    // Ends every other session signed in as `custId` with a session-end push (108).
    void endOtherSessions(const std::string& custId, const TradingSession* keep);

    // Sends fresh account figures to signed-in sessions whose account holds positions.
    void refreshAccounts();
    int sessionCount() const { return static_cast<int>(m_sessions.size()); }

private:
    void onSocket(QTcpSocket* socket);

    TradingEngine& m_engine;
    PeerGuard& m_guard;
    PortListener m_listener;
    QTimer m_accountTimer;
    std::list<std::unique_ptr<TradingSession>> m_sessions;
};

} // namespace zepora::dealer
