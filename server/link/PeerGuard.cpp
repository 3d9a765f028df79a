/*
 * Keeps the shared counts of open connections (overall, besides trading, and per address), failed
 * sign-ins per address and per upper-cased account, and per-address registration times, in two
 * maps. admit() and release() must be paired with the same port, since each adjusts both the total
 * and the count besides trading. Waits are computed on demand from a failure count and the time of
 * the last failure, so no timer runs. Address records are erased when they become idle on release,
 * and every 256th failure or registration sweeps out anything an hour old.
 */
#include "server/link/PeerGuard.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace zepora::dealer {

namespace {
constexpr std::int64_t kHourMs = 3600 * 1000;
// However many sign-ins an address got wrong, it never waits longer than this for the next.
constexpr std::int64_t kMaxBackoffMs = 300 * 1000;

// Upper-cases each byte so "demo1" and "DEMO1" share one failure record.
std::string accountKey(const std::string& account)
{
    std::string key = account;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}
} // namespace

// A steady clock, so failure and registration ages do not jump when the wall clock is set.
std::int64_t PeerGuard::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PeerGuard::admit(const std::string& address, Port port, std::string& reason)
{
    if (m_open >= m_limits.maxConnections) {
        reason = "too many connections (" + std::to_string(m_open) + ")";
        return false;
    }
    // Other ports get what is left after a quarter is held back for trading: with maxConnections
    // 100 that is 100 - 25 = 75, with 10 it is 10 - 2 = 8.
    if (port == Port::Other && m_openOther >= m_limits.maxConnections - m_limits.maxConnections / 4) {
        reason = "too many connections besides trading (" + std::to_string(m_openOther) + ")";
        return false;
    }
    Peer& p = m_peers[address];
    if (p.open >= m_limits.maxPerAddress) {
        reason = "too many connections from " + address + " (" + std::to_string(p.open) + ")";
        return false;
    }
    ++p.open;
    ++m_open;
    if (port == Port::Other) ++m_openOther;
    return true;
}

void PeerGuard::release(const std::string& address, Port port)
{
    auto it = m_peers.find(address);
    // An unknown address or one with nothing open is ignored, so a surplus release cannot drive
    // the counters below zero.
    if (it == m_peers.end() || it->second.open == 0) return;
    --it->second.open;
    --m_open;
    if (port == Port::Other) --m_openOther;
    forgetIfIdle(address);
}

std::int64_t PeerGuard::waitOf(const Failures& f, std::int64_t now) const
{
    if (f.count < m_limits.failedSignIns) return 0;
    // No wait below failedSignIns failures; past that the wait doubles per extra failure, with the
    // shift held to 20 so it cannot overflow. With failedSignIns 3, backoffMs 1000 and count 5:
    // 1000 << 2 = 4000 ms after the last failure, capped at kMaxBackoffMs.
    const int doublings = std::min(f.count - m_limits.failedSignIns, 20);
    const std::int64_t wait = std::min<std::int64_t>(static_cast<std::int64_t>(m_limits.backoffMs) << doublings, kMaxBackoffMs);
    return std::max<std::int64_t>(0, f.last + wait - now);
}

std::int64_t PeerGuard::signInWait(const std::string& address, const std::string& account)
{
    const std::int64_t now = nowMs();
    std::int64_t wait = 0;
    // The longer of the address's and the account's waits applies.
    if (auto it = m_peers.find(address); it != m_peers.end()) wait = waitOf(it->second.failures, now);
    if (auto it = m_accounts.find(accountKey(account)); it != m_accounts.end())
        wait = std::max(wait, waitOf(it->second, now));
    return wait;
}

void PeerGuard::signInFailed(const std::string& address, const std::string& account)
{
    const std::int64_t now = nowMs();
    Failures& p = m_peers[address].failures;
    ++p.count;
    p.last = now;
    // A sign-in to no known account counts against the address only.
    if (!account.empty()) {
        Failures& a = m_accounts[accountKey(account)];
        ++a.count;
        a.last = now;
    }
    sweep();
}

void PeerGuard::signInSucceeded(const std::string& account) { m_accounts.erase(accountKey(account)); }

void PeerGuard::dropRegistrationsBefore(Peer& p, std::int64_t now) const
{
    while (!p.registrations.empty() && now - p.registrations.front() >= kHourMs) p.registrations.pop_front();
}

bool PeerGuard::mayRegister(const std::string& address)
{
    auto it = m_peers.find(address);
    // An address without a record has registered nothing, so only a limit of zero refuses it.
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
    if (p.open == 0 && p.failures.count == 0 && p.registrations.empty()) m_peers.erase(it);
}

// Records of addresses that went away are dropped once they no longer matter, so that many
// addresses trying once each do not pile up.
void PeerGuard::sweep()
{
    // The full scan runs only on every 256th change, keeping the calls between scans cheap.
    if (++m_changes % 256 != 0) return;
    const std::int64_t now = nowMs();
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        Peer& p = it->second;
        dropRegistrationsBefore(p, now);
        // Failures of an address are forgiven only here, once an hour has passed since the last
        // one.
        if (p.failures.count > 0 && now - p.failures.last >= kHourMs) p.failures = {};
        const bool idle = p.open == 0 && p.failures.count == 0 && p.registrations.empty();
        it = idle ? m_peers.erase(it) : std::next(it);
    }
    // Account records go once their last failure is an hour old; a success erases them earlier.
    for (auto it = m_accounts.begin(); it != m_accounts.end();)
        it = now - it->second.last >= kHourMs ? m_accounts.erase(it) : std::next(it);
}

} // namespace zepora::dealer
