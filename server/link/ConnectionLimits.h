#pragma once

#include <cstddef>
#include <cstdint>

namespace zepora::dealer {

// Limits that keep one client from hurting the others. Every value but the frame limits is a dealer
// option; the defaults leave a terminal, the command-line client and the tests on one machine alone.
struct ConnectionLimits {
    std::size_t maxFrame = 1u << 20;          // bytes of a frame on the wire, and of a plain body
    int maxFramesPerSecond = 2000;            // more than this is a flood
    std::int64_t maxDecodedPerSecond = 4 << 20; // plain bytes inflated for one connection in a second
    int barRequestsPerSecond = 50;            // a chart-data connection's requests beyond this wait their turn
    int barsPerSecond = 30000;                // and so do they beyond this many bars answered
    int maxWaitingBarRequests = 256;          // more waiting than this closes the connection
    std::int64_t maxPendingOutput = 16 << 20; // a peer that stops reading is let go
    int maxConnections = 512;                 // open connections on all ports together
    int maxPerAddress = 64;                   // open connections from one address
    int signInSeconds = 60;                   // a trading connection must sign in within this
    int idleSeconds = 120;                    // nothing received, not even a keep-alive, for this long closes it
    int failedSignIns = 10;                   // failed sign-ins in a row from one address before it must wait
    int backoffMs = 1000;                     // the first wait; it doubles with every further failure
    int registrationsPerHour = 20;            // practice accounts one address may register in an hour
};

} // namespace zepora::dealer
