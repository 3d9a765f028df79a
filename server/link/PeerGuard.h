#pragma once

#include "server/link/ConnectionLimits.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace zepora::dealer {

// What the dealer's services know about their peers together: the connection caps (all ports, and
// per address), the failed sign-ins per address and per account, and per address the registrations of
// the last hour. Addresses are texts such as "127.0.0.1"; accounts are compared without case.
class PeerGuard {
public:
    explicit PeerGuard(const ConnectionLimits& limits) : m_limits(limits) {}

    const ConnectionLimits& limits() const { return m_limits; }

    // Which port a connection came to: a quarter of all connections is kept for trading, so that floods
    // of quote, chart-data or news connections cannot lock out sign-ins.
    enum class Port { Trading, Other };

    // Counts a new connection from `address` until release(); false, with the reason, when a cap is full.
    bool admit(const std::string& address, Port port, std::string& reason);
    void release(const std::string& address, Port port);
    int openConnections() const { return m_open; }

    // Milliseconds before a sign-in from `address` to `account` may be looked at; 0 when none. Both the
    // address and the account wait once they have collected their share of failures.
    std::int64_t signInWait(const std::string& address, const std::string& account);
    // A wrong password for `account` (empty when there is no such account) counts for both; a success
    // forgives that account's failures only: the address's stay until an hour passes without one.
    void signInFailed(const std::string& address, const std::string& account);
    void signInSucceeded(const std::string& account);

    // False once the address has registered its share of practice accounts for the last hour.
    bool mayRegister(const std::string& address);
    void registered(const std::string& address);

private:
    struct Failures {
        int count = 0;
        std::int64_t last = 0;
    };
    struct Peer {
        int open = 0;
        Failures failures;
        std::deque<std::int64_t> registrations;
    };
    static std::int64_t nowMs();
    std::int64_t waitOf(const Failures& f, std::int64_t now) const;
    void dropRegistrationsBefore(Peer& p, std::int64_t now) const;
    void forgetIfIdle(const std::string& address);
    void sweep();

    ConnectionLimits m_limits;
    std::map<std::string, Peer> m_peers;
    std::map<std::string, Failures> m_accounts;
    int m_open = 0;
    int m_openOther = 0;
    int m_changes = 0;
};

} // namespace zepora::dealer
