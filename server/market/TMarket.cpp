/*
 * Simulates prices: plain symbols take random steps from one seeded generator in registration
 * order, and cross symbols are then recomputed as the product of two other symbols' mid prices.
 * apply() is the one place that rounds a bid, sets the ask from the spread, the direction flag and
 * the day's high and low. Since the generator is shared and symbols are walked in order, the
 * sequence depends on the seed and on which symbols were added in which order.
 */
#include "server/market/TMarket.h"

#include <algorithm>
#include <cmath>

namespace zepora::dealer {

TMarket::TMarket(std::uint64_t seed) : m_rng(seed) {}

double TMarket::roundTo(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    // With digits 3: 1.23456 * 1000 = 1234.56, rounded to 1235, gives 1.235.
    return std::nearbyint(value * scale) / scale;
}

void TMarket::addSymbol(const std::string& symbol, int digit, double dUnit, int pips, double bid, double volatility)
{
    MarketQuote q;
    q.symbol = symbol;
    q.digit = digit;
    q.dUnit = dUnit;
    q.pips = pips;
    q.volatility = volatility;
    m_quotes[symbol] = q;
    m_order.push_back(symbol);
    apply(m_quotes[symbol], bid, 0);
    // apply compared the first bid with 0 and set flag to 1; the first quote reads as unchanged
    // instead.
    m_quotes[symbol].flag = 0;
}

void TMarket::addCross(const std::string& symbol, int digit, double dUnit, int pips, const std::string& a,
                       const std::string& b)
{
    MarketQuote q;
    q.symbol = symbol;
    q.digit = digit;
    q.dUnit = dUnit;
    q.pips = pips;
    q.crossA = a;
    q.crossB = b;
    m_quotes[symbol] = q;
    m_order.push_back(symbol);
    std::vector<const MarketQuote*> ignored;
    // A cross added before both its legs exist keeps a zero bid, since refreshCrosses skips it.
    refreshCrosses(0, ignored);
    m_quotes[symbol].flag = 0;
}

void TMarket::apply(MarketQuote& q, double bid, std::int32_t now)
{
    // Never below one price unit, so the walk cannot reach zero or go negative: with digit 2 and
    // dUnit 0.01, a bid of -0.3 becomes 0.01.
    bid = std::max(roundTo(bid, q.digit), q.dUnit);
    q.flag = bid > q.bid ? 1 : bid < q.bid ? -1 : 0;
    q.bid = bid;
    q.ask = roundTo(bid + q.pips * q.dUnit, q.digit);
    // 86400 seconds per day; a new day, or a quote with no high yet, restarts high and low at this
    // bid.
    const int day = now / 86400;
    if (day != q.dayIndex || q.high == 0) {
        q.dayIndex = day;
        q.high = q.low = bid;
    }
    q.high = std::max(q.high, bid);
    q.low = std::min(q.low, bid);
    q.time = now;
}

void TMarket::refreshCrosses(std::int32_t now, std::vector<const MarketQuote*>& changed)
{
    for (const std::string& s : m_order) {
        MarketQuote& q = m_quotes[s];
        if (q.crossA.empty()) continue;
        const MarketQuote* a = quote(q.crossA);
        const MarketQuote* b = quote(q.crossB);
        if (!a || !b) continue;
        // With leg mids 1.1 and 150 the cross moves to 165 before rounding.
        const double mid = (a->bid + a->ask) / 2 * ((b->bid + b->ask) / 2);
        const double before = q.bid;
        apply(q, mid, now);
        // Crosses count as new ticks only when their bid actually changed.
        if (q.bid != before) changed.push_back(&q);
    }
}

std::vector<const MarketQuote*> TMarket::step(std::int32_t now)
{
    std::vector<const MarketQuote*> changed;
    std::uniform_real_distribution<double> coin(0.0, 1.0);
    std::normal_distribution<double> move(0.0, 1.0);
    for (const std::string& s : m_order) {
        MarketQuote& q = m_quotes[s];
        if (!q.crossA.empty() || q.volatility <= 0) continue;
        // Each plain symbol moves on about 60% of steps.
        if (coin(m_rng) > 0.6) continue;
        // At least one pip per move, so that a tick is always a visible change.
        double delta = q.bid * q.volatility * move(m_rng);
        if (std::fabs(delta) < q.dUnit) delta = delta < 0 ? -q.dUnit : q.dUnit;
        apply(q, q.bid + delta, now);
        changed.push_back(&q);
    }
    refreshCrosses(now, changed);
    return changed;
}

std::vector<const MarketQuote*> TMarket::setPrice(const std::string& symbol, double bid, std::int32_t now)
{
    std::vector<const MarketQuote*> changed;
    auto it = m_quotes.find(symbol);
    // Crosses cannot be set directly; they follow their legs.
    if (it == m_quotes.end() || bid <= 0 || !it->second.crossA.empty()) return changed;
    apply(it->second, bid, now);
    changed.push_back(&it->second);
    refreshCrosses(now, changed);
    return changed;
}

const MarketQuote* TMarket::quote(const std::string& symbol) const
{
    auto it = m_quotes.find(symbol);
    return it == m_quotes.end() ? nullptr : &it->second;
}

} // namespace zepora::dealer
