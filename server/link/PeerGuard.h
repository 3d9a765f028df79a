#pragma once

#include "server/link/ConnectionLimits.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace zepora::dealer {

// What the dealer's services know about their peers together: the connection caps (all ports, and
// per address), and per address the failed sign-ins in a row and the registrations of the last hour.
// Addresses are texts such as "127.0.0.1".
class PeerGuard {
public:
    explicit PeerGuard(const ConnectionLimits& limits) : m_limits(limits) {}

    const ConnectionLimits& limits() const { return m_limits; }

    // Counts a new connection from `address` until release(); false, with the reason, when a cap is full.
    bool admit(const std::string& address, std::string& reason);
    void release(const std::string& address);
    int openConnections() const { return m_open; }

    // Milliseconds the address must still wait before a sign-in from it is looked at; 0 when none.
    std::int64_t signInWait(const std::string& address);
    void signInFailed(const std::string& address);
    void signInSucceeded(const std::string& address);

    // False once the address has registered its share of practice accounts for the last hour.
    bool mayRegister(const std::string& address);
    void registered(const std::string& address);

private:
    struct Peer {
        int open = 0;
        int failures = 0;
        std::int64_t lastFailure = 0;
        std::deque<std::int64_t> registrations;
    };
    static std::int64_t nowMs();
    void dropRegistrationsBefore(Peer& p, std::int64_t now) const;
    void forgetIfIdle(const std::string& address);
    void sweep();

    ConnectionLimits m_limits;
    std::map<std::string, Peer> m_peers;
    int m_open = 0;
    int m_changes = 0;
};

} // namespace zepora::dealer
