#include "server/quotes/FeedService.h"

#include "core/Bytes.h"
#include "model/BarProtocol.h"

#include <QTcpSocket>

#include <algorithm>
#include <chrono>

namespace zepora::dealer {

namespace bp = model::barproto;

namespace {
std::int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

FeedService::FeedService(BarHistory& history, bool serveTicks, PeerGuard& guard, std::string name, QObject* parent)
    : QObject(parent), m_history(history), m_serveTicks(serveTicks), m_guard(guard), m_name(std::move(name)),
      m_listener(m_name, [this](QTcpSocket* socket) { onSocket(socket); })
{
    m_drain.setInterval(20);
    connect(&m_drain, &QTimer::timeout, this, &FeedService::serveWaiting);
}

FeedService::~FeedService()
{
    // The connections outlive this object's members by a moment: they must not call back into it.
    for (Client& c : m_clients) {
        c.conn->setClosedHandler({});
        c.conn->setBodyHandler({});
    }
}

bool FeedService::listen(const QHostAddress& address, quint16 port) { return m_listener.listen(address, port); }

void FeedService::onSocket(QTcpSocket* socket)
{
    auto* conn = DealerConnection::accept(socket, m_name, PeerGuard::Port::Other, m_guard, this);
    if (!conn) return;
    // Like a trading connection's sign-in: a peer that never says anything is not a terminal.
    if (const int seconds = m_guard.limits().signInSeconds; seconds > 0)
        conn->setDeadline(seconds * 1000, "nothing sent within " + std::to_string(seconds) + " s", true);
    m_clients.push_back(Client{conn, !m_serveTicks});
    conn->setBodyHandler([this, conn](std::string_view body) { onBody(conn, body); });
    conn->setClosedHandler([this, conn] {
        m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                       [conn](const Client& c) { return c.conn == conn; }),
                        m_clients.end());
        m_barQueues.erase(conn);
    });
}

void FeedService::onBody(DealerConnection* conn, std::string_view body)
{
    // Quote clients send only keep-alives; anything but a bar request is let pass.
    if (body.size() < bp::kMessageSize || core::getLE32(body.data()) != bp::kRequestCommand) return;
    for (Client& c : m_clients)
        if (c.conn == conn) c.chart = true;
    const auto [it, fresh] = m_barQueues.try_emplace(conn);
    BarQueue& q = it->second;
    if (fresh) {
        q.requests = conn->limits().barRequestsPerSecond;
        q.bars = conn->limits().barsPerSecond;
        q.refilled = steadyMs();
    }
    std::string request(body.substr(4, bp::kRequestSize));
    if (q.waiting.empty() && serveOne(conn, q, request)) return;
    if (static_cast<int>(q.waiting.size()) >= conn->limits().maxWaitingBarRequests)
        return conn->abort("more than " + std::to_string(q.waiting.size()) + " bar requests waiting");
    q.waiting.push_back(std::move(request));
    if (!m_drain.isActive()) m_drain.start();
}

// Answers the request if the connection's allowance has room for it; false when it must wait.
bool FeedService::serveOne(DealerConnection* conn, BarQueue& q, const std::string& request)
{
    const ConnectionLimits& limits = conn->limits();
    const std::int64_t now = steadyMs();
    const double seconds = static_cast<double>(now - q.refilled) / 1000.0;
    q.refilled = now;
    q.requests = std::min<double>(limits.barRequestsPerSecond, q.requests + seconds * limits.barRequestsPerSecond);
    q.bars = std::min<double>(limits.barsPerSecond, q.bars + seconds * limits.barsPerSecond);
    // The bars of an answer are known only once it is made: a large one leaves a debt the next waits off.
    // Nothing more is answered while the peer has not taken the answers it has.
    if (q.requests < 1 || q.bars < 0 || conn->outputFull()) return false;
    q.requests -= 1;
    ++m_barRequests;
    const core::Bytes answer = m_history.answer(request);
    q.bars -= static_cast<double>((answer.size() - bp::kRequestSize) / bp::kRecordSize);
    conn->send(answer);
    return true;
}

void FeedService::serveWaiting()
{
    bool waiting = false;
    // Sending may close a connection, which erases its queue: walk the connections, not the map.
    std::vector<DealerConnection*> conns;
    for (const auto& [conn, q] : m_barQueues)
        if (!q.waiting.empty()) conns.push_back(conn);
    for (DealerConnection* conn : conns) {
        auto it = m_barQueues.find(conn);
        while (it != m_barQueues.end() && !it->second.waiting.empty() && conn->isOpen() &&
               serveOne(conn, it->second, it->second.waiting.front())) {
            it = m_barQueues.find(conn);
            if (it != m_barQueues.end()) it->second.waiting.pop_front();
        }
        if (it != m_barQueues.end() && !it->second.waiting.empty()) waiting = true;
    }
    if (!waiting) m_drain.stop();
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
