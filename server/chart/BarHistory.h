#pragma once

#include "core/Bytes.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zepora::dealer {

struct HistoryBar {
    std::int64_t time = 0;
    double open = 0, low = 0, high = 0, close = 0, volume = 0;
};

// Bar history for the chart-data service: months of synthetic minute bars that end where the live
// market starts (made deterministically from the seed), followed by minute bars built from the live
// ticks, aggregated to any period on request.
class BarHistory {
public:
    // `anchorTime`: the moment the live market starts, in seconds on the dealer's wall clock.
    BarHistory(std::uint64_t seed, std::int64_t anchorTime, int historyDays = 180);

    void addSymbol(const std::string& symbol, double anchorPrice, int digit, double volatilityPerMinute);
    void onTick(const std::string& symbol, double bid, std::int64_t time);

    // The last `maxBars` bars of the period, oldest first; empty for an unknown symbol or period.
    std::vector<HistoryBar> bars(const std::string& symbol, std::int32_t period, std::size_t maxBars);

    // The answer to a 148-byte request: the request echoed, then the bars as 44-byte records.
    core::Bytes answer(std::string_view request, std::size_t maxBars = 1500);

    static bool validPeriod(std::int32_t period);

private:
    struct Series {
        int digit = 2;
        double anchor = 0;
        double sigma = 0;
        std::uint64_t seed = 0;
        std::vector<float> closes; // closes[k]: close of the minute k+1 minutes before the anchor
        std::deque<HistoryBar> live;
    };
    void generate(Series& s);
    HistoryBar syntheticMinute(const Series& s, std::size_t k) const;

    std::uint64_t m_seed;
    std::int64_t m_anchorMinute;
    std::size_t m_minutes;
    std::map<std::string, Series> m_series;
    // The synthetic part, aggregated, per symbol, period and bar count: it never changes.
    std::map<std::tuple<std::string, std::int32_t, std::size_t>, std::vector<HistoryBar>> m_cache;
};

} // namespace zepora::dealer
