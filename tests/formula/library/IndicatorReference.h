#pragma once

// The twelve default indicators written as plain C++ loops, and deterministic bars that look like a
// real market. The tests check the interpreter against these loops; the benchmark races them.
// The loops follow the engine's rules: MA and REF start from the bars so far, EMA's ramp-up weights,
// SMA's first bar X/N, windowed STD/AVEDEV/HHV/LLV/SUM/COUNT over the last N bars, and a division by
// zero gives 0.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zepora::formula::reference {

using Series = std::vector<double>;

struct Bars {
    Series date, time, open, high, low, close, vol;
    int size() const { return static_cast<int>(close.size()); }
};

// A seeded random walk with gaps, wicks, volume and a calendar of weekdays from 2020-01-02.
inline Bars makeBars(int n, std::uint32_t seed = 20240601)
{
    std::uint64_t state = seed;
    auto uniform = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = 2020, m = 1, d = 2, weekday = 4; // 2020-01-02 is a Thursday (0 = Sunday)
    Bars b;
    double close = 100.0;
    for (int i = 0; i < n; ++i) {
        const double open = close * (1 + (uniform() - 0.5) * 0.01);
        close = std::max(1.0, open * (1 + (uniform() - 0.49) * 0.04));
        b.date.push_back(y * 10000 + m * 100 + d);
        b.time.push_back(1500);
        b.open.push_back(std::round(open * 100) / 100);
        b.close.push_back(std::round(close * 100) / 100);
        b.high.push_back(std::round(std::max(open, close) * (1 + uniform() * 0.015) * 100) / 100);
        b.low.push_back(std::round(std::min(open, close) * (1 - uniform() * 0.015) * 100) / 100);
        b.vol.push_back(std::round(1000 + uniform() * 9000));
        do { // next weekday
            weekday = (weekday + 1) % 7;
            const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
            if (++d > kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0)) {
                d = 1;
                if (++m > 12) m = 1, ++y;
            }
        } while (weekday == 0 || weekday == 6);
    }
    return b;
}

// ---- the library functions as the engine computes them

inline Series MA(const Series& x, int n)
{
    Series y(x.size());
    double s = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        s += x[i];
        if (i >= static_cast<std::size_t>(n)) s -= x[i - n];
        y[i] = i + 1 < static_cast<std::size_t>(n) ? s / (i + 1) : s / n;
    }
    return y;
}

inline Series EMA(const Series& x, int n)
{
    Series y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (i == 0) y[i] = x[0];
        else if (i < static_cast<std::size_t>(n)) y[i] = (2 * x[i] + (i - 1.0) * y[i - 1]) / (i + 1.0);
        else y[i] = (2 * x[i] + (n - 1.0) * y[i - 1]) / (n + 1.0);
    }
    return y;
}

inline Series SMA(const Series& x, int n, int m)
{
    Series y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = i == 0 ? x[0] / n : (m * x[i] + (n - m) * y[i - 1]) / n;
    return y;
}

inline Series REF(const Series& x, int n)
{
    Series y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = i < static_cast<std::size_t>(n) ? x[0] : x[i - n];
    return y;
}

inline Series SUM(const Series& x, int n)
{
    Series y(x.size());
    double s = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        s += x[i];
        if (i >= static_cast<std::size_t>(n)) s -= x[i - n];
        y[i] = s;
    }
    return y;
}

template <class Better>
Series extreme(const Series& x, int n, Better better)
{
    Series y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::size_t from = i + 1 >= static_cast<std::size_t>(n) ? i + 1 - n : 0;
        double v = x[from];
        for (std::size_t j = from + 1; j <= i; ++j)
            if (better(x[j], v)) v = x[j];
        y[i] = v;
    }
    return y;
}
inline Series HHV(const Series& x, int n) { return extreme(x, n, [](double a, double b) { return a > b; }); }
inline Series LLV(const Series& x, int n) { return extreme(x, n, [](double a, double b) { return a < b; }); }

inline Series COUNT(const Series& x, int n)
{
    Series y(x.size());
    int c = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        c += x[i] > 0;
        if (i >= static_cast<std::size_t>(n)) c -= x[i - n] > 0;
        y[i] = c;
    }
    return y;
}

// Window statistics over the last N bars; earlier bars take the first full window's value.
inline Series windowStat(const Series& x, int n, bool stdDev)
{
    Series y(x.size());
    for (std::size_t i = n - 1; i < x.size(); ++i) {
        double mean = 0;
        for (std::size_t k = i + 1 - n; k <= i; ++k) mean += x[k];
        mean /= n;
        double a = 0, q = 0;
        for (std::size_t k = i + 1 - n; k <= i; ++k) {
            a += std::fabs(x[k] - mean);
            q += (x[k] - mean) * (x[k] - mean);
        }
        y[i] = stdDev ? std::sqrt(q / (n - 1)) : a / n;
    }
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(n) && i < x.size(); ++i) y[i] = y[n - 1];
    return y;
}
inline Series STD(const Series& x, int n) { return windowStat(x, n, true); }
inline Series AVEDEV(const Series& x, int n) { return windowStat(x, n, false); }

template <class F>
Series map2(const Series& a, const Series& b, F f)
{
    Series y(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) y[i] = f(a[i], b[i]);
    return y;
}
template <class F>
Series map1(const Series& a, F f)
{
    Series y(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) y[i] = f(a[i]);
    return y;
}
inline double safeDiv(double a, double b) { return b == 0 ? 0 : a / b; }

// ---- the twelve indicators: named outputs in the order the formulas draw them

using Outputs = std::vector<std::pair<std::string, Series>>;

inline Outputs maIndicator(const Bars& b)
{
    return {{"ma1", MA(b.close, 5)}, {"ma2", MA(b.close, 10)}, {"ma3", MA(b.close, 20)}, {"ma4", MA(b.close, 60)}};
}

inline Outputs bollIndicator(const Bars& b)
{
    const Series mid = MA(b.close, 20), sd = STD(b.close, 20);
    return {{"boll", mid},
            {"ub", map2(mid, sd, [](double m, double s) { return m + 2 * s; })},
            {"lb", map2(mid, sd, [](double m, double s) { return m - 2 * s; })}};
}

inline Outputs macdIndicator(const Bars& b)
{
    const Series dif = map2(EMA(b.close, 12), EMA(b.close, 26), [](double s, double l) { return s - l; });
    const Series dea = EMA(dif, 9);
    return {{"dif", dif}, {"dea", dea}, {"macd", map2(dif, dea, [](double f, double e) { return (f - e) * 2; })}};
}

inline Outputs dmiIndicator(const Bars& b)
{
    const int n = 14, m = 6;
    const Series lc = REF(b.close, 1), lh = REF(b.high, 1), ll = REF(b.low, 1);
    Series tr(b.close.size()), dp(b.close.size()), dm(b.close.size());
    for (std::size_t i = 0; i < tr.size(); ++i) {
        tr[i] = std::max(std::max(b.high[i] - b.low[i], std::fabs(b.high[i] - lc[i])), std::fabs(b.low[i] - lc[i]));
        const double hd = b.high[i] - lh[i], ld = ll[i] - b.low[i];
        dp[i] = hd > 0 && hd > ld ? hd : 0;
        dm[i] = ld > 0 && ld > hd ? ld : 0;
    }
    const Series mtr = SUM(tr, n);
    const Series pdi = map2(SUM(dp, n), mtr, [](double d, double t) { return safeDiv(d * 100, t); });
    const Series mdi = map2(SUM(dm, n), mtr, [](double d, double t) { return safeDiv(d * 100, t); });
    const Series adx = MA(map2(mdi, pdi, [](double md, double pd) { return safeDiv(std::fabs(md - pd), md + pd) * 100; }), m);
    return {{"pdi", pdi}, {"mdi", mdi}, {"adx", adx},
            {"adxr", map2(adx, REF(adx, m), [](double a, double r) { return (a + r) / 2; })}};
}

inline Outputs kdjIndicator(const Bars& b)
{
    const Series hh = HHV(b.high, 9), ll = LLV(b.low, 9);
    Series rsv(b.close.size());
    for (std::size_t i = 0; i < rsv.size(); ++i) rsv[i] = safeDiv(b.close[i] - ll[i], hh[i] - ll[i]) * 100;
    const Series k = SMA(rsv, 3, 1), d = SMA(k, 3, 1);
    return {{"k", k}, {"d", d}, {"j", map2(k, d, [](double kk, double dd) { return 3 * kk - 2 * dd; })}};
}

inline Series williams(const Bars& b, int n)
{
    const Series hh = HHV(b.high, n), ll = LLV(b.low, n);
    Series y(b.close.size());
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = safeDiv(100 * (hh[i] - b.close[i]), hh[i] - ll[i]);
    return y;
}
inline Outputs wrIndicator(const Bars& b) { return {{"wr1", williams(b, 10)}, {"wr2", williams(b, 6)}}; }

inline Outputs biasIndicator(const Bars& b)
{
    Outputs out;
    for (int n : {6, 12, 24}) {
        const Series ma = MA(b.close, n);
        out.emplace_back("bias" + std::to_string(out.size() + 1),
                         map2(b.close, ma, [](double c, double a) { return safeDiv(c - a, a) * 100; }));
    }
    return out;
}

inline Outputs cciIndicator(const Bars& b)
{
    Series typ(b.close.size());
    for (std::size_t i = 0; i < typ.size(); ++i) typ[i] = (b.high[i] + b.low[i] + b.close[i]) / 3;
    const Series ma = MA(typ, 14), dev = AVEDEV(typ, 14);
    Series cci(typ.size());
    for (std::size_t i = 0; i < cci.size(); ++i) cci[i] = safeDiv(typ[i] - ma[i], 0.015 * dev[i]);
    return {{"cci", cci}};
}

inline Outputs crIndicator(const Bars& b)
{
    const Series mid = map1(REF(map2(b.high, b.low, [](double h, double l) { return h + l; }), 1),
                            [](double v) { return v / 2; });
    Series up(mid.size()), down(mid.size());
    for (std::size_t i = 0; i < mid.size(); ++i) {
        up[i] = std::max(0.0, b.high[i] - mid[i]);
        down[i] = std::max(0.0, mid[i] - b.low[i]);
    }
    const Series cr = map2(SUM(up, 26), SUM(down, 26), [](double u, double d) { return safeDiv(u, d) * 100; });
    return {{"cr", cr}, {"ma1", REF(MA(cr, 10), 5)}, {"ma2", REF(MA(cr, 20), 9)}, {"ma3", REF(MA(cr, 40), 17)}};
}

inline Outputs rsiIndicator(const Bars& b)
{
    const Series lc = REF(b.close, 1);
    const Series up = map2(b.close, lc, [](double c, double l) { return std::max(c - l, 0.0); });
    const Series move = map2(b.close, lc, [](double c, double l) { return std::fabs(c - l); });
    Outputs out;
    for (int n : {6, 12, 24})
        out.emplace_back("rsi" + std::to_string(out.size() + 1),
                         map2(SMA(up, n, 1), SMA(move, n, 1), [](double u, double m) { return safeDiv(u, m) * 100; }));
    return out;
}

inline Outputs rocIndicator(const Bars& b)
{
    const Series ref = REF(b.close, 12);
    const Series roc = map2(b.close, ref, [](double c, double r) { return safeDiv(100 * (c - r), r); });
    return {{"roc", roc}, {"maroc", MA(roc, 6)}};
}

inline Outputs psyIndicator(const Bars& b)
{
    const Series up = map2(b.close, REF(b.close, 1), [](double c, double l) { return c > l ? 1.0 : 0.0; });
    const Series psy = map1(COUNT(up, 12), [](double c) { return c / 12 * 100; });
    return {{"psy", psy}, {"psyma", MA(psy, 6)}};
}

using IndicatorFn = Outputs (*)(const Bars&);
struct NamedIndicator {
    const char* name;
    IndicatorFn compute;
};
inline const std::vector<NamedIndicator>& allIndicators()
{
    static const std::vector<NamedIndicator> list{
        {"MA", maIndicator},     {"BOLL", bollIndicator}, {"MACD", macdIndicator}, {"DMI", dmiIndicator},
        {"KDJ", kdjIndicator},   {"W&R", wrIndicator},    {"BIAS", biasIndicator}, {"CCI", cciIndicator},
        {"RSI", rsiIndicator},   {"ROC", rocIndicator},   {"CR", crIndicator},     {"PSY", psyIndicator}};
    return list;
}

} // namespace zepora::formula::reference
