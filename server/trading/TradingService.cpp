/*
 * Accepts trading connections through a port listener and wraps each accepted connection in a
 * TradingSession kept in m_sessions. Pushes reach sessions by account id, with both ids passed
 * through upperKey before comparing. When a connection closes, a queued call erases its session
 * after the current event has finished. A one-second timer resends recalculated account records to
 * signed-in sessions that have started pushes and hold open trades. publish turns a ChangeSet into
 * up to four pushes in a fixed order.
 */
#include "server/trading/TradingService.h"

#include "serial/TSerializer.h"
#include "server/trading/TradingSession.h"
#include "session/TradeMessages.h"

#include <QTcpSocket>

namespace zepora::dealer {

namespace cmd = zepora::session::cmd;

TradingService::TradingService(TradingEngine& engine, PeerGuard& guard, QObject* parent)
    : QObject(parent), m_engine(engine), m_guard(guard),
      m_listener("trading", [this](QTcpSocket* socket) { onSocket(socket); })
{
    // The interval is in milliseconds, so refreshAccounts runs about once a second.
    m_accountTimer.setInterval(1000);
    connect(&m_accountTimer, &QTimer::timeout, this, &TradingService::refreshAccounts);
    m_accountTimer.start();
}

// Sessions are destroyed here in the body, so they go before the listener and timer members and
// while the service they reference is still whole.
TradingService::~TradingService() { m_sessions.clear(); }

bool TradingService::listen(const QHostAddress& address, quint16 port) { return m_listener.listen(address, port); }

void TradingService::onSocket(QTcpSocket* socket)
{
    // accept may return null, and then nothing is adopted.
    if (auto* conn = DealerConnection::accept(socket, "trading", PeerGuard::Port::Trading, m_guard, this)) adopt(conn);
}

TradingSession& TradingService::adopt(DealerConnection* conn)
{
    m_sessions.push_back(std::make_unique<TradingSession>(*this, conn));
    TradingSession* session = m_sessions.back().get();
    conn->setClosedHandler([this, session] {
        // The session goes once the current event is done: it may be on the stack right now.
        QMetaObject::invokeMethod(this, [this, session] {
            // The match is by pointer identity, so if the session is already gone nothing is
            // erased.
            m_sessions.remove_if([session](const auto& s) { return s.get() == session; });
        }, Qt::QueuedConnection);
    });
    return *session;
}

void TradingService::pushTo(const std::string& custId, std::int16_t command, std::string_view payload)
{
    // A session that has not signed in has an empty id and never matches, even when custId is
    // empty.
    for (auto& s : m_sessions)
        if (!s->custId().empty() && upperKey(s->custId()) == upperKey(custId)) s->send(0, command, payload);
}

void TradingService::publish(const ChangeSet& changes)
{
    if (!changes.openBills.empty()) pushTo(changes.custId, cmd::BillsChanged, changes.openBills);
    if (!changes.pendingBills.empty()) pushTo(changes.custId, cmd::PendingChanged, changes.pendingBills);
    if (!changes.history.empty()) pushTo(changes.custId, cmd::HistoryAdded, changes.history);
    // The account is recalculated and marked online before it is encoded. If the customer is not
    // found, no account push is sent.
    if (changes.account) {
        if (model::TCustomerItem* c = m_engine.customer(changes.custId)) {
            m_engine.recalcAccount(*c);
            c->bOnline = 1;
            core::Bytes out;
            serial::encodeRecord(*c, out);
            pushTo(changes.custId, cmd::Customer, out);
        }
    }
}

void TradingService::pushToStarted(std::int16_t command, std::string_view payload)
{
    for (auto& s : m_sessions)
        if (s->pushStarted()) s->send(0, command, payload);
}

void TradingService::endOtherSessions(const std::string& custId, const TradingSession* keep)
{
    for (auto& s : m_sessions)
        if (s.get() != keep && !s->custId().empty() && upperKey(s->custId()) == upperKey(custId)) s->endSession();
}

void TradingService::refreshAccounts()
{
    for (auto& s : m_sessions) {
        if (s->custId().empty() || !s->pushStarted()) continue;
        model::TCustomerItem* c = m_engine.customer(s->custId());
        // Accounts with no open trades are skipped, because their figures do not move between
        // ticks.
        if (!c || c->OpenTrades == 0) continue;
        m_engine.recalcAccount(*c);
        c->bOnline = 1;
        core::Bytes out;
        serial::encodeRecord(*c, out);
        s->send(0, cmd::Customer, out);
    }
}

} // namespace zepora::dealer
