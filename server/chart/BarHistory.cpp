/*
 * Builds chart bars for each registered symbol from two parts: a seeded random walk that runs
 * backwards in minute steps from the anchor time, and minute bars accumulated from live ticks
 * after it. addSymbol must come first; bars generates a symbol's walk on first use, aggregates it
 * to the requested period, caches that result by symbol, period and bar count, then merges the
 * live minutes on top. answer wraps bars for the wire format, echoing the request before the
 * records.
 */
#include "server/chart/BarHistory.h"

#include "model/BarProtocol.h"
#include "server/market/TMarket.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

namespace zepora::dealer {

namespace {
// Fourteen days of live minutes; the oldest are dropped beyond this.
constexpr std::size_t kMaxLiveMinutes = 14 * 1440;

std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Keeps the upper bits of the hash, giving a value in [0, 1) for the wick sizes.
double unit(std::uint64_t h) { return static_cast<double>(h >> 11) / 9007199254740992.0; }

std::string upper(std::string s)
{
    // Symbols are looked up case-insensitively: "eurusd" and "EURUSD" share one series and one
    // seed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

BarHistory::BarHistory(std::uint64_t seed, std::int64_t anchorTime, int historyDays)
    : m_seed(seed), m_anchorMinute(anchorTime / 60 * 60), m_minutes(static_cast<std::size_t>(historyDays) * 1440)
{
}

bool BarHistory::validPeriod(std::int32_t p)
{
    return model::IsBarPeriod(p);
}

void BarHistory::addSymbol(const std::string& symbol, double anchorPrice, int digit, double volatilityPerMinute)
{
    Series s;
    s.digit = digit;
    s.anchor = anchorPrice;
    s.sigma = volatilityPerMinute;
    // The series seed mixes the dealer seed with each character, so the same seed and symbol
    // always give the same history.
    std::uint64_t h = m_seed;
    for (char c : upper(symbol)) h = mix(h ^ static_cast<unsigned char>(c));
    s.seed = h;
    // Adding a symbol again replaces its series, dropping its walk and live bars.
    m_series[upper(symbol)] = std::move(s);
}

// The walk runs backwards from the anchor, so the history always joins the live market's first price.
void BarHistory::generate(Series& s)
{
    // Generated once, on the first request, and kept.
    if (!s.closes.empty()) return;
    std::mt19937_64 rng(s.seed);
    std::normal_distribution<double> z(0.0, 1.0);
    s.closes.resize(m_minutes);
    double price = s.anchor;
    for (std::size_t k = 0; k < m_minutes; ++k) {
        s.closes[k] = static_cast<float>(price);
        // A slight pull towards the anchor keeps months of walk in a believable range.
        const double pull = 0.00002 * std::log(s.anchor / price);
        price *= std::exp(s.sigma * z(rng) + pull);
    }
}

HistoryBar BarHistory::syntheticMinute(const Series& s, std::size_t k) const
{
    HistoryBar b;
    // Minute k is the one ending k minutes before the anchor, so k = 0 starts 60 s before it.
    b.time = m_anchorMinute - static_cast<std::int64_t>(k + 1) * 60;
    const double close = s.closes[k];
    // The walk runs backwards, so a minute opens at the close of the older minute k+1; the oldest
    // minute opens at its own close.
    const double open = k + 1 < s.closes.size() ? s.closes[k + 1] : close;
    const std::uint64_t h = mix(s.seed ^ (k * 0x100000001B3ull));
    const double wick = s.sigma * std::max(open, close);
    // Plain rounding is enough for made-up prices, and months of minutes go through here per request.
    b.open = TMarket::roundTo(open, s.digit);
    b.close = TMarket::roundTo(close, s.digit);
    b.high = TMarket::roundTo(std::max(open, close) + wick * unit(h), s.digit);
    b.low = TMarket::roundTo(std::min(open, close) - wick * unit(mix(h)), s.digit);
    // A made-up volume between 10 and 99.
    b.volume = static_cast<double>(10 + (h % 90));
    return b;
}

void BarHistory::onTick(const std::string& symbol, double bid, std::int64_t time)
{
    auto it = m_series.find(upper(symbol));
    // Ticks for unknown symbols, with no positive price, or before the anchor minute are ignored.
    if (it == m_series.end() || bid <= 0 || time < m_anchorMinute) return;
    auto& live = it->second.live;
    const std::int64_t minute = time / 60 * 60;
    if (live.empty() || live.back().time < minute) {
        // A tick in a new minute opens a bar at its price; volume counts ticks.
        live.push_back(HistoryBar{minute, bid, bid, bid, bid, 1});
        if (live.size() > kMaxLiveMinutes) live.pop_front();
        return;
    }
    HistoryBar& b = live.back(); // a tick stamped earlier than the last minute still counts there
    b.high = std::max(b.high, bid);
    b.low = std::min(b.low, bid);
    b.close = bid;
    b.volume += 1;
}

std::vector<HistoryBar> BarHistory::bars(const std::string& symbol, std::int32_t period, std::size_t maxBars)
{
    std::vector<HistoryBar> out;
    auto it = m_series.find(upper(symbol));
    if (it == m_series.end() || !validPeriod(period) || maxBars == 0) return out;
    Series& s = it->second;
    // Merges minute bars into buckets by period start; it relies on minutes arriving oldest first.
    auto add = [&](const HistoryBar& m) {
        const std::int64_t start = model::BarStart(period, m.time);
        if (out.empty() || out.back().time != start) {
            out.push_back(HistoryBar{start, m.open, m.low, m.high, m.close, m.volume});
            return;
        }
        HistoryBar& b = out.back();
        b.high = std::max(b.high, m.high);
        b.low = std::min(b.low, m.low);
        b.close = m.close;
        b.volume += m.volume;
    };
    const auto key = std::make_tuple(it->first, period, maxBars);
    auto cached = m_cache.find(key);
    if (cached == m_cache.end()) {
        generate(s);
        // Enough minutes for maxBars buckets plus one, treating the period as minutes: period 5
        // with 3 bars wants 20 minutes, at most the whole walk.
        const std::size_t wanted = std::min<std::size_t>(m_minutes, maxBars * static_cast<std::size_t>(period) + period);
        for (std::size_t k = wanted; k-- > 0;) add(syntheticMinute(s, k));
        if (out.size() > maxBars) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(maxBars));
        cached = m_cache.emplace(key, out).first;
    } else {
        out = cached->second;
    }
    // Live minutes go after a copy of the cached bars, so the cache holds only the synthetic part;
    // a live minute in the last synthetic bucket merges into it.
    for (const HistoryBar& m : s.live) add(m);
    if (out.size() > maxBars) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(maxBars));
    return out;
}

core::Bytes BarHistory::answer(std::string_view request, std::size_t maxBars)
{
    namespace bp = model::barproto;
    // The request is cut or zero-padded to its fixed size before symbol and period are read, so a
    // short request reads zeros.
    core::Bytes out(request.substr(0, bp::kRequestSize));
    out.resize(bp::kRequestSize, '\0');
    const std::string symbol = model::BarRequestSymbol(out);
    const std::int32_t period = model::BarRequestPeriod(out);
    for (const HistoryBar& b : bars(symbol, period, maxBars))
        model::AppendBarRecord(out, static_cast<std::uint32_t>(b.time), b.open, b.low, b.high, b.close, b.volume);
    return out;
}

} // namespace zepora::dealer
