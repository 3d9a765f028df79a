#pragma once

#include "server/link/ConnectionLimits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zepora::dealer {

// How the dealer is started (command line, optionally a configuration file).
struct DealerOptions {
    std::string listen = "127.0.0.1";
    int tradePort = 4791;
    int tickPort = 4792;
    int dataPort = 0; // 0: chart data on the quote port
    int newsPort = 4793; // RSS news over HTTP; 0: any free port
    std::string db;   // empty: a file in the data directory; ":memory:" keeps nothing
    std::uint64_t seed = 20240101;
    std::string config;
    std::string writeDistribution;
    int tickIntervalMs = 100;    // one market step; 0 stops the walk (prices move by admin command only)
    int broadcastSeconds = 0;    // a broadcast on this schedule; 0 = only by admin command
    ConnectionLimits limits;     // connection caps, sign-in deadline and back-off, idle time, registrations
    bool help = false;
    bool version = false;
};

// Parses the arguments (without the program name); false with `error` set on a usage error.
bool ParseDealerOptions(const std::vector<std::string>& args, DealerOptions& out, std::string& error);

std::string DealerUsage();

} // namespace zepora::dealer
