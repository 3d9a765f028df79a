#include "server/link/PeerGuard.h"

#include <algorithm>
#include <chrono>

namespace zepora::dealer {

namespace {
constexpr std::int64_t kHourMs = 3600 * 1000;
// However many sign-ins an address got wrong, it never waits longer than this for the next.
constexpr std::int64_t kMaxBackoffMs = 300 * 1000;
} // namespace

std::int64_t PeerGuard::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PeerGuard::admit(const std::string& address, std::string& reason)
{
    if (m_open >= m_limits.maxConnections) {
        reason = "too many connections (" + std::to_string(m_open) + ")";
        return false;
    }
    Peer& p = m_peers[address];
    if (p.open >= m_limits.maxPerAddress) {
        reason = "too many connections from " + address + " (" + std::to_string(p.open) + ")";
        return false;
    }
    ++p.open;
    ++m_open;
    return true;
}

void PeerGuard::release(const std::string& address)
{
    auto it = m_peers.find(address);
    if (it == m_peers.end() || it->second.open == 0) return;
    --it->second.open;
    --m_open;
    forgetIfIdle(address);
}

std::int64_t PeerGuard::signInWait(const std::string& address)
{
    auto it = m_peers.find(address);
    if (it == m_peers.end() || it->second.failures < m_limits.failedSignIns) return 0;
    const Peer& p = it->second;
    const int doublings = std::min(p.failures - m_limits.failedSignIns, 20);
    const std::int64_t wait = std::min<std::int64_t>(static_cast<std::int64_t>(m_limits.backoffMs) << doublings, kMaxBackoffMs);
    return std::max<std::int64_t>(0, p.lastFailure + wait - nowMs());
}

void PeerGuard::signInFailed(const std::string& address)
{
    Peer& p = m_peers[address];
    ++p.failures;
    p.lastFailure = nowMs();
    sweep();
}

void PeerGuard::signInSucceeded(const std::string& address)
{
    auto it = m_peers.find(address);
    if (it == m_peers.end()) return;
    it->second.failures = 0;
    forgetIfIdle(address);
}

void PeerGuard::dropRegistrationsBefore(Peer& p, std::int64_t now) const
{
    while (!p.registrations.empty() && now - p.registrations.front() >= kHourMs) p.registrations.pop_front();
}

bool PeerGuard::mayRegister(const std::string& address)
{
    auto it = m_peers.find(address);
    if (it == m_peers.end()) return m_limits.registrationsPerHour > 0;
    dropRegistrationsBefore(it->second, nowMs());
    return static_cast<int>(it->second.registrations.size()) < m_limits.registrationsPerHour;
}

void PeerGuard::registered(const std::string& address)
{
    m_peers[address].registrations.push_back(nowMs());
    sweep();
}

void PeerGuard::forgetIfIdle(const std::string& address)
{
    auto it = m_peers.find(address);
    if (it == m_peers.end()) return;
    const Peer& p = it->second;
    if (p.open == 0 && p.failures == 0 && p.registrations.empty()) m_peers.erase(it);
}

// Records of addresses that went away are dropped once they no longer matter, so that many
// addresses trying once each do not pile up.
void PeerGuard::sweep()
{
    if (++m_changes % 256 != 0) return;
    const std::int64_t now = nowMs();
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        Peer& p = it->second;
        dropRegistrationsBefore(p, now);
        if (p.failures > 0 && now - p.lastFailure >= kHourMs) p.failures = 0;
        const bool idle = p.open == 0 && p.failures == 0 && p.registrations.empty();
        it = idle ? m_peers.erase(it) : std::next(it);
    }
}

} // namespace zepora::dealer
