#pragma once

// The twelve default indicators written as plain C++ loops, and deterministic bars that look like a
// real market. The tests check the interpreter against these loops; the benchmark races them, so they
// are the fastest plain code we know: one pass over the bars per indicator computing all its outputs,
// buffers allocated once by the caller, running sums and recurrences carried in locals, a division by
// a constant done as a multiplication by its reciprocal. They follow the engine's rules: MA and REF
// start from the bars so far, EMA's ramp-up weights, SMA's first bar X/N, windowed STD/AVEDEV/HHV/LLV/
// SUM/COUNT over the last N bars, and a division by a series gives 0 where the divisor is 0.

#include <algorithm>
#include <cmath>
#include <cstddef>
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

// ---- the library functions as single-pass steps, with the engine's rules

// MA(X,N): the mean of the bars so far until the window is full, then a running sum that takes the bar
// entering the window minus the bar leaving it, times 1/N.
struct RunningMean {
    explicit RunningMean(int n) : n(static_cast<std::size_t>(n)), inverse(1.0 / n) {}
    double step(const double* x, std::size_t i)
    {
        if (i < n) {
            sum += x[i];
            return i + 1 < n ? sum / static_cast<double>(i + 1) : sum * inverse;
        }
        sum += x[i] - x[i - n];
        return sum * inverse;
    }
    std::size_t n;
    double inverse;
    double sum = 0;
};

// SUM(X,N): the running sum of the last N bars.
struct RunningSum {
    explicit RunningSum(int n) : n(static_cast<std::size_t>(n)) {}
    double step(const double* x, std::size_t i) { return sum += i < n ? x[i] : x[i] - x[i - n]; }
    std::size_t n;
    double sum = 0;
};

// EMA(X,N): X at bar 0, (2X + (i-1)Y) / (i+1) while i < N, then (2X + (N-1)Y) / (N+1) as two weights.
struct Ema {
    explicit Ema(int n) : n(static_cast<std::size_t>(n)), a(2.0 / (n + 1.0)), b((n - 1.0) / (n + 1.0)) {}
    double step(double x, std::size_t i)
    {
        if (i >= n) return y = a * x + b * y;
        return y = i == 0 ? x : (2.0 * x + static_cast<double>(i - 1) * y) / static_cast<double>(i + 1);
    }
    std::size_t n;
    double a, b;
    double y = 0;
};

// SMA(X,N,M): X/N at bar 0, then (M X + (N-M) Y) / N as two weights.
struct Sma {
    Sma(int n, int m) : first(1.0 / n), a(static_cast<double>(m) / n), b(static_cast<double>(n - m) / n) {}
    double step(double x, std::size_t i) { return y = i == 0 ? x * first : a * x + b * y; }
    double first, a, b;
    double y = 0;
};

// HHV/LLV(X,N): the extreme of the last N bars, kept with its position and searched again only when it
// leaves the window.
template <bool Highest>
struct WindowExtreme {
    explicit WindowExtreme(int n) : n(static_cast<std::size_t>(n)) {}
    static bool better(double a, double b) { return Highest ? a > b : a < b; }
    double step(const double* x, std::size_t i)
    {
        const std::size_t from = i + 1 >= n ? i + 1 - n : 0;
        if (i == 0 || at < from) {
            at = from;
            for (std::size_t k = from + 1; k <= i; ++k)
                if (!better(x[at], x[k])) at = k;
        } else if (!better(x[at], x[i])) {
            at = i;
        }
        return x[at];
    }
    std::size_t n;
    std::size_t at = 0;
};

// REF(X,N) for N >= 0: bar 0 stands in before the first bar.
inline double ref(const double* x, std::size_t i, std::size_t n) { return i < n ? x[0] : x[i - n]; }

// A division by a series: 0 where the divisor is 0.
inline double safeDiv(double a, double b) { return b == 0 ? 0 : a / b; }

// ---- the twelve indicators: named outputs in the order the formulas draw them

using Outputs = std::vector<std::pair<std::string, Series>>;

// An indicator's outputs and the scratch series its loop keeps history in, allocated once for n bars.
struct Buffers {
    Outputs out;
    std::vector<Series> scratch;
    double* operator[](std::size_t k) { return out[k].second.data(); }
    double* work(std::size_t k) { return scratch[k].data(); }
};

inline void maIndicator(const Bars& b, Buffers& buf)
{
    const double* c = b.close.data();
    double *ma1 = buf[0], *ma2 = buf[1], *ma3 = buf[2], *ma4 = buf[3];
    RunningMean m1(5), m2(10), m3(20), m4(60);
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        ma1[i] = m1.step(c, i);
        ma2[i] = m2.step(c, i);
        ma3[i] = m3.step(c, i);
        ma4[i] = m4.step(c, i);
    }
}

// STD over the window from running sums of X and X²; the bars before the first full window take its value.
inline void bollIndicator(const Bars& b, Buffers& buf)
{
    const int n = 20;
    const std::size_t size = b.close.size();
    const double* c = b.close.data();
    double *mid = buf[0], *ub = buf[1], *lb = buf[2];
    const double inverse = 1.0 / n, sampleInverse = 1.0 / (n - 1);
    RunningMean mean(n);
    double s = 0, q = 0, first = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const double m = mid[i] = mean.step(c, i);
        s += c[i];
        q += c[i] * c[i];
        if (i >= static_cast<std::size_t>(n)) {
            s -= c[i - n];
            q -= c[i - n] * c[i - n];
        }
        if (i + 1 < static_cast<std::size_t>(n)) continue;
        const double sd = std::sqrt(std::max(0.0, (q - s * s * inverse) * sampleInverse));
        if (i + 1 == static_cast<std::size_t>(n)) first = sd;
        ub[i] = m + 2 * sd;
        lb[i] = m - 2 * sd;
    }
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(n) && i < size; ++i) {
        ub[i] = mid[i] + 2 * first;
        lb[i] = mid[i] - 2 * first;
    }
}

inline void macdIndicator(const Bars& b, Buffers& buf)
{
    double *dif = buf[0], *dea = buf[1], *macd = buf[2];
    Ema fast(12), slow(26), signal(9);
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        const double d = dif[i] = fast.step(b.close[i], i) - slow.step(b.close[i], i);
        const double e = dea[i] = signal.step(d, i);
        macd[i] = (d - e) * 2;
    }
}

inline void dmiIndicator(const Bars& b, Buffers& buf)
{
    const int n = 14, m = 6;
    const double *h = b.high.data(), *l = b.low.data(), *c = b.close.data();
    double *pdi = buf[0], *mdi = buf[1], *adx = buf[2], *adxr = buf[3];
    double *tr = buf.work(0), *dp = buf.work(1), *dm = buf.work(2), *dx = buf.work(3);
    RunningSum sumTr(n), sumDp(n), sumDm(n);
    RunningMean meanDx(m);
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        const double lc = ref(c, i, 1);
        tr[i] = std::max(std::max(h[i] - l[i], std::fabs(h[i] - lc)), std::fabs(l[i] - lc));
        const double hd = h[i] - ref(h, i, 1), ld = ref(l, i, 1) - l[i];
        dp[i] = hd > 0 && hd > ld ? hd : 0;
        dm[i] = ld > 0 && ld > hd ? ld : 0;
        const double mtr = sumTr.step(tr, i);
        const double p = pdi[i] = safeDiv(sumDp.step(dp, i) * 100, mtr);
        const double q = mdi[i] = safeDiv(sumDm.step(dm, i) * 100, mtr);
        dx[i] = safeDiv(std::fabs(q - p), q + p) * 100;
        adx[i] = meanDx.step(dx, i);
        adxr[i] = (adx[i] + ref(adx, i, m)) * 0.5;
    }
}

inline void kdjIndicator(const Bars& b, Buffers& buf)
{
    double *k = buf[0], *d = buf[1], *j = buf[2];
    WindowExtreme<true> hh(9);
    WindowExtreme<false> ll(9);
    Sma smaK(3, 1), smaD(3, 1);
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        const double low = ll.step(b.low.data(), i);
        const double rsv = safeDiv(b.close[i] - low, hh.step(b.high.data(), i) - low) * 100;
        const double kk = k[i] = smaK.step(rsv, i);
        const double dd = d[i] = smaD.step(kk, i);
        j[i] = 3 * kk - 2 * dd;
    }
}

inline void wrIndicator(const Bars& b, Buffers& buf)
{
    double *wr1 = buf[0], *wr2 = buf[1];
    WindowExtreme<true> hh1(10), hh2(6);
    WindowExtreme<false> ll1(10), ll2(6);
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        const double h1 = hh1.step(b.high.data(), i), h2 = hh2.step(b.high.data(), i);
        wr1[i] = safeDiv(100 * (h1 - b.close[i]), h1 - ll1.step(b.low.data(), i));
        wr2[i] = safeDiv(100 * (h2 - b.close[i]), h2 - ll2.step(b.low.data(), i));
    }
}

inline void biasIndicator(const Bars& b, Buffers& buf)
{
    const double* c = b.close.data();
    double *bias1 = buf[0], *bias2 = buf[1], *bias3 = buf[2];
    RunningMean m1(6), m2(12), m3(24);
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        const double a1 = m1.step(c, i), a2 = m2.step(c, i), a3 = m3.step(c, i);
        bias1[i] = safeDiv(c[i] - a1, a1) * 100;
        bias2[i] = safeDiv(c[i] - a2, a2) * 100;
        bias3[i] = safeDiv(c[i] - a3, a3) * 100;
    }
}

// AVEDEV needs the window's own mean, so its deviations are summed over the window; the bars before the
// first full window take its value.
inline void cciIndicator(const Bars& b, Buffers& buf)
{
    const int n = 14;
    const std::size_t size = b.close.size();
    const double third = 1.0 / 3, inverse = 1.0 / n;
    double* cci = buf[0];
    double *typ = buf.work(0), *ma = buf.work(1);
    RunningMean mean(n);
    for (std::size_t i = 0; i < size; ++i) {
        typ[i] = (b.high[i] + b.low[i] + b.close[i]) * third;
        ma[i] = mean.step(typ, i);
        if (i + 1 < static_cast<std::size_t>(n)) continue;
        // The window's mean: the running mean of the full window.
        double dev = 0;
        for (std::size_t k = i + 1 - n; k <= i; ++k) dev += std::fabs(typ[k] - ma[i]);
        cci[i] = safeDiv(typ[i] - ma[i], 0.015 * (dev * inverse));
    }
    if (size < static_cast<std::size_t>(n)) return;
    double first = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) first += std::fabs(typ[k] - ma[n - 1]);
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(n); ++i)
        cci[i] = safeDiv(typ[i] - ma[i], 0.015 * (first * inverse));
}

inline void rsiIndicator(const Bars& b, Buffers& buf)
{
    const double* c = b.close.data();
    double *rsi1 = buf[0], *rsi2 = buf[1], *rsi3 = buf[2];
    Sma up1(6, 1), up2(12, 1), up3(24, 1), all1(6, 1), all2(12, 1), all3(24, 1);
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        const double move = c[i] - ref(c, i, 1);
        const double up = std::max(move, 0.0), size = std::fabs(move);
        rsi1[i] = safeDiv(up1.step(up, i), all1.step(size, i)) * 100;
        rsi2[i] = safeDiv(up2.step(up, i), all2.step(size, i)) * 100;
        rsi3[i] = safeDiv(up3.step(up, i), all3.step(size, i)) * 100;
    }
}

inline void rocIndicator(const Bars& b, Buffers& buf)
{
    const double* c = b.close.data();
    double *roc = buf[0], *maroc = buf[1];
    RunningMean mean(6);
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        const double r = ref(c, i, 12);
        roc[i] = safeDiv(100 * (c[i] - r), r);
        maroc[i] = mean.step(roc, i);
    }
}

// The three averages of CR are shifted by M/2.5+1 bars: 5, 9 and 17.
inline void crIndicator(const Bars& b, Buffers& buf)
{
    const double *h = b.high.data(), *l = b.low.data();
    double *cr = buf[0], *ma1 = buf[1], *ma2 = buf[2], *ma3 = buf[3];
    double *up = buf.work(0), *down = buf.work(1), *m1 = buf.work(2), *m2 = buf.work(3), *m3 = buf.work(4);
    RunningSum sumUp(26), sumDown(26);
    RunningMean mean1(10), mean2(20), mean3(40);
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        const std::size_t p = i == 0 ? 0 : i - 1;
        const double mid = (h[p] + l[p]) * 0.5;
        up[i] = std::max(0.0, h[i] - mid);
        down[i] = std::max(0.0, mid - l[i]);
        cr[i] = safeDiv(sumUp.step(up, i), sumDown.step(down, i)) * 100;
        m1[i] = mean1.step(cr, i);
        m2[i] = mean2.step(cr, i);
        m3[i] = mean3.step(cr, i);
        ma1[i] = ref(m1, i, 5);
        ma2[i] = ref(m2, i, 9);
        ma3[i] = ref(m3, i, 17);
    }
}

inline void psyIndicator(const Bars& b, Buffers& buf)
{
    const double* c = b.close.data();
    double *psy = buf[0], *psyma = buf[1];
    double* rising = buf.work(0);
    RunningSum count(12);
    RunningMean mean(6);
    const double inverse = 1.0 / 12;
    for (std::size_t i = 0; i < b.close.size(); ++i) {
        rising[i] = c[i] > ref(c, i, 1) ? 1.0 : 0.0;
        psy[i] = count.step(rising, i) * inverse * 100;
        psyma[i] = mean.step(psy, i);
    }
}

struct NamedIndicator {
    const char* name;
    std::vector<const char*> outputs;
    std::size_t scratch; // series of history the loop keeps
    void (*fill)(const Bars&, Buffers&);
};

inline const std::vector<NamedIndicator>& allIndicators()
{
    static const std::vector<NamedIndicator> list{
        {"MA", {"ma1", "ma2", "ma3", "ma4"}, 0, maIndicator},
        {"BOLL", {"boll", "ub", "lb"}, 0, bollIndicator},
        {"MACD", {"dif", "dea", "macd"}, 0, macdIndicator},
        {"DMI", {"pdi", "mdi", "adx", "adxr"}, 4, dmiIndicator},
        {"KDJ", {"k", "d", "j"}, 0, kdjIndicator},
        {"W&R", {"wr1", "wr2"}, 0, wrIndicator},
        {"BIAS", {"bias1", "bias2", "bias3"}, 0, biasIndicator},
        {"CCI", {"cci"}, 2, cciIndicator},
        {"RSI", {"rsi1", "rsi2", "rsi3"}, 0, rsiIndicator},
        {"ROC", {"roc", "maroc"}, 0, rocIndicator},
        {"CR", {"cr", "ma1", "ma2", "ma3"}, 5, crIndicator},
        {"PSY", {"psy", "psyma"}, 1, psyIndicator}};
    return list;
}

inline Buffers allocate(const NamedIndicator& indicator, int bars)
{
    Buffers buf;
    for (const char* name : indicator.outputs) buf.out.emplace_back(name, Series(static_cast<std::size_t>(bars)));
    buf.scratch.assign(indicator.scratch, Series(static_cast<std::size_t>(bars)));
    return buf;
}

inline Outputs compute(const NamedIndicator& indicator, const Bars& b)
{
    Buffers buf = allocate(indicator, b.size());
    indicator.fill(b, buf);
    return std::move(buf.out);
}

} // namespace zepora::formula::reference
