#include "session/LinkStatus.h"

#include <vector>

namespace zepora::session {

void LinkStatus::apply(Link& link, Change change, std::int64_t nowMs)
{
    const State next = change == Change::Up        ? State::Connected
                       : change == Change::Dropped ? State::Reconnecting
                                                   : State::SignedOut;
    // A reconnect attempt that fails again does not move the time the link went down.
    if (next == link.state) return;
    link.state = next;
    link.since = nowMs;
}

void LinkStatus::TradingChanged(Change change, std::int64_t nowMs)
{
    apply(m_trading, change, nowMs);
    notify();
}

void LinkStatus::QuotesChanged(Change change, std::int64_t nowMs)
{
    apply(m_quotes, change, nowMs);
    // Coming back up is not enough: the prices are live again with the first tick that arrives.
    if (change != Change::Up) m_stale = true;
    notify();
}

void LinkStatus::freshAgain()
{
    m_stale = false;
    notify();
}

int LinkStatus::Listen(std::function<void()> listener)
{
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void LinkStatus::Unlisten(int id)
{
    m_listeners.erase(id);
}

void LinkStatus::notify()
{
    // A listener may register or unregister others while it runs.
    std::vector<int> ids;
    for (const auto& entry : m_listeners) ids.push_back(entry.first);
    for (int id : ids) {
        const auto it = m_listeners.find(id);
        if (it != m_listeners.end() && it->second) it->second();
    }
}

} // namespace zepora::session
