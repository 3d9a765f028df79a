#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace zepora::dealer {

// The live quote of one symbol as the feed publishes it.
struct MarketQuote {
    std::string symbol;
    int digit = 2;
    double dUnit = 0.01;
    int pips = 0;
    double bid = 0, ask = 0, high = 0, low = 0;
    std::int32_t time = 0; // seconds since 1970 on the dealer's wall clock
    std::int8_t flag = 0;  // 1 up, -1 down, 0 unchanged
    // Cross symbols follow the product of two others' mid prices.
    std::string crossA, crossB;
    double volatility = 0; // relative standard deviation of one step
    int dayIndex = -1;     // the day the high and low belong to
};

// A seeded random walk per symbol: the same seed gives the same sequence of prices.
class TMarket {
public:
    explicit TMarket(std::uint64_t seed);

    void addSymbol(const std::string& symbol, int digit, double dUnit, int pips, double bid, double volatility);
    void addCross(const std::string& symbol, int digit, double dUnit, int pips, const std::string& a, const std::string& b);

    // One step of the walk at time `now`: each symbol moves with some probability; returns the symbols
    // that got a new tick, in registration order.
    std::vector<const MarketQuote*> step(std::int32_t now);
    // Sets a symbol's bid (the ask follows the spread); returns the new ticks (the symbol first, then
    // crosses that follow it), empty for an unknown symbol or a price not above 0.
    std::vector<const MarketQuote*> setPrice(const std::string& symbol, double bid, std::int32_t now);

    const MarketQuote* quote(const std::string& symbol) const;
    const std::vector<std::string>& symbols() const { return m_order; }

    static double roundTo(double value, int digits);

private:
    void apply(MarketQuote& q, double bid, std::int32_t now);
    void refreshCrosses(std::int32_t now, std::vector<const MarketQuote*>& changed);

    std::mt19937_64 m_rng;
    std::map<std::string, MarketQuote> m_quotes;
    std::vector<std::string> m_order;
};

} // namespace zepora::dealer
