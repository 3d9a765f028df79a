#pragma once

// The quote feed the tick benchmarks replay: a seeded random walk over `symbols` symbols, packed as the
// quote link delivers it (payloads of `perPayload` 45-byte tick records). Every program reads the same
// ticks, so figures of different programs stay comparable.
#include "model/TTickRec.h"

#include <random>
#include <string>
#include <vector>

namespace zepora::bench {

// 6 or 7 characters, like the feed's symbols.
inline std::string TickSymbolName(int i)
{
    static const char* bases[] = {"EUR", "GBP", "AUD", "NZD", "CAD", "CHF", "JPY", "CNY", "XAU", "XAG"};
    return std::string(bases[i % 10]) + "US" + std::to_string(i / 10);
}

inline std::vector<std::string> MakeTickPayloads(int symbols, int ticks, int perPayload)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pick(0, symbols - 1);
    std::normal_distribution<double> step(0, 0.0002);
    std::vector<double> mid(static_cast<std::size_t>(symbols));
    for (int i = 0; i < symbols; ++i) mid[static_cast<std::size_t>(i)] = 1.0 + i * 0.05;
    std::vector<std::string> payloads;
    payloads.reserve(static_cast<std::size_t>(ticks / perPayload + 1));
    std::string payload;
    for (int n = 0; n < ticks; ++n) {
        const auto s = static_cast<std::size_t>(pick(rng));
        const double before = mid[s];
        mid[s] += step(rng);
        model::TTickRec t;
        t.SetSymbol(TickSymbolName(static_cast<int>(s)));
        t.Bid = mid[s];
        t.Ask = mid[s] + 0.0003;
        t.High = mid[s] + 0.01;
        t.Low = mid[s] - 0.01;
        t.Time = 1'781'000'000 + n / 100;
        t.Flag = mid[s] >= before ? 1 : -1;
        char raw[45];
        t.ToBytes(raw);
        payload.append(raw, 45);
        if (payload.size() == 45u * static_cast<std::size_t>(perPayload)) {
            payloads.push_back(std::move(payload));
            payload.clear();
        }
    }
    if (!payload.empty()) payloads.push_back(std::move(payload));
    return payloads;
}

} // namespace zepora::bench
