#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace zepora::session {

// How each of the two links to the dealer stands, and whether the prices on screen are still live.
// Fed by the links' own connected/disconnected events and by the tick store (never by polling); the
// windows listen and dim what they show while the prices are stale.
class LinkStatus {
public:
    enum class State { SignedOut, Connected, Reconnecting };
    // Which way a link changed: up, dropped (it reconnects by itself) or closed on purpose.
    enum class Change { Up, Dropped, Closed };
    struct Link {
        State state = State::SignedOut;
        std::int64_t since = 0; // epoch milliseconds of the change to `state`
    };

    const Link& Trading() const { return m_trading; }
    const Link& Quotes() const { return m_quotes; }
    // Epoch milliseconds of the last tick's arrival, 0 before the first one.
    std::int64_t LastTickAt() const { return m_lastTickAt; }
    // The quote link went down and no tick has come since: the last prices are not live any more.
    bool PricesStale() const { return m_stale; }

    void TradingChanged(Change change, std::int64_t nowMs);
    void QuotesChanged(Change change, std::int64_t nowMs);
    // Every stored tick; cheap while nothing changes (the tick path runs it thousands of times a second).
    void TickArrived(std::int64_t nowMs)
    {
        m_lastTickAt = nowMs;
        if (m_stale) freshAgain();
    }

    // Listeners hear every change of state (not every tick); the id unregisters.
    int Listen(std::function<void()> listener);
    void Unlisten(int id);

private:
    void apply(Link& link, Change change, std::int64_t nowMs);
    void freshAgain();
    void notify();

    Link m_trading, m_quotes;
    std::int64_t m_lastTickAt = 0;
    bool m_stale = false;
    int m_nextId = 1;
    std::map<int, std::function<void()>> m_listeners;
};

} // namespace zepora::session
