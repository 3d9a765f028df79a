/*
 * Checks the window and average kernels four ways: hand-worked tables run through
 * test::checkTable, a prefix test that each causal kernel gives on the first len bars exactly the
 * first len values of its full run, stepped loops (SMA, DMA, SUM, MA, EMA) compared with
 * bar-by-bar formulas over many series lengths, and HHV/LLV with their BARS variants compared with
 * a brute-force scan over tied data. withN and withA bind a kernel's extra argument so every
 * kernel becomes the two-span callable the support helpers run.
 */
#include "KernelTestSupport.h"

#include "formula/functions/ConditionKernels.h"
#include "formula/functions/WindowKernels.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace zepora::formula {
namespace {

using test::KernelCase;
using test::kUntouched;
namespace k = kernels;

// Turns a kernel taking (x, N, y) into one taking (x, y); the function pointer and N are captured
// by value, so the lambda can be stored in tables and lists after this call returns.
auto withN(void (*f)(std::span<const double>, int, std::span<double>), int n)
{
    return [f, n](std::span<const double> x, std::span<double> y) { f(x, n, y); };
}
// The same binding for kernels whose extra argument is a double, such as DMA's weight or SUMBARS'
// threshold.
auto withA(void (*f)(std::span<const double>, double, std::span<double>), double a)
{
    return [f, a](std::span<const double> x, std::span<double> y) { f(x, a, y); };
}

// kSwing alternates high and low so windows lose their extreme: HHV(X,3) at bar 3 drops the 5 at
// bar 0 and gives 4.
const std::vector<double> kRamp{1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<double> kSwing{5, 1, 4, 2, 3, 0};

// Each row holds a label, the bound kernel, the input, the expected series and a note on how it
// was derived. In the EMA(X,12) row, every bar is below N, so bar 3 uses weight 3: (2*30 +
// 2*Y2)/4.
TEST(WindowKernels, averagesMatchReferenceTable)
{
    test::checkTable({
        {"MA(X,5)", withN(k::ma, 5), kRamp, {1, 1.5, 2, 2.5, 3, 4, 5, 6},
         "mean of the bars so far until bar 4, then of the last 5; by hand"},
        {"MA(X,0)", withN(k::ma, 0), {2, 4, 6}, {2, 3, 4}, "no window: running mean; by hand"},
        {"EMA(X,12)", withN(k::ema, 12), {10, 20, 40, 30}, {10, 20, 100.0 / 3, (60 + 200.0 / 3) / 4},
         "bar 1: (2*20+0*Y0)/2; bar 2: (2*40+Y1)/3; bar 3: (2*30+2*Y2)/4; by hand"},
        {"EMA(X,2)", withN(k::ema, 2), {10, 20, 40, 30}, {10, 20, 100.0 / 3, (60 + 100.0 / 3) / 3},
         "from bar N on (2X+(N-1)Y)/(N+1); by hand"},
        {"EMA(X,0)", withN(k::ema, 0), {10, 20, 40}, {10, 20, 40}, "N < 1 taken as 1: the series itself"},
        {"EXPMA(X,1)", withN(k::ema, 1), {3, 9, 6}, {3, 9, 6}, "(2X+0)/2 = X; by hand"},
        {"DMA(X,0.5)", withA(k::dma, 0.5), {10, 20, 40}, {10, 15, 27.5}, "0.5X+0.5Y; by hand"},
        {"WMA(X,-2)", withN(k::wma, -2), {1, 2, 3}, {0, 0, 0},
         "every bar has i >= N: the sum over t = 0..N-1 is empty, divided by N(N+1)/2 = 1"},
        {"FORECAST(X,-2)", withN(k::forecast, -2), {1, 2, 3}, {-2, -3, -4},
         "3*0 - 2*MA, with MA(X,-2) the mean of the bars so far"},
        {"WMA(X,3)", withN(k::wma, 3), {1, 2, 3, 4, 5}, {1, 5.0 / 3, 14.0 / 6, 20.0 / 6, 26.0 / 6},
         "weights 1..i+1 while filling, then 3,2,1 newest first; by hand"},
        {"XMA(X,3)", withN(k::xma, 3), {1, 2, 3, 4, 10}, {1.5, 2, 3, 17.0 / 3, 7},
         "centred 3 bars, clipped at both ends; by hand"},
        {"XMA(X,4)", withN(k::xma, 4), {1, 2, 3, 4, 10}, {1.5, 2, 3, 17.0 / 3, 7},
         "even N holds N-1 bars: same as XMA(X,3); by hand"},
        {"FORECAST(X,3)", withN(k::forecast, 3), {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5},
         "3*WMA-2*MA of a straight line is the line itself; by hand"},
        {"SLOPE(X,3)", withN(k::slope, 3), {1, 3, 2, 6, 10}, {0, 2, 0.5, 1.5, 4},
         "least-squares slope of the last 3 bars, bar i included; by hand"},
        {"SLOPE(X,0)", withN(k::slope, 0), {1, 3, 5, 7}, {0, 2, 2, 2}, "whole history of a line: its slope"},
    });
}

// An expected kUntouched marks a bar the kernel must leave as it found it. SUMBARS row: summing
// back from bar 10, 30+30+30+30 = 120 first passes 100 at bar 7, so the value is 10-7 = 3; bars 0
// to 2 never pass it and give i.
TEST(WindowKernels, windowsMatchReferenceTable)
{
    test::checkTable({
        {"SUM(X,3)", withN(k::sum, 3), {1, 2, 3, 4, 5}, {1, 3, 6, 9, 12}, "last 3 bars; by hand"},
        {"SUM(X,0)", withN(k::sum, 0), {1, 2, 3, 4, 5}, {1, 3, 6, 10, 15}, "cumulative; by hand"},
        {"REF(X,2)", withN(k::ref, 2), {1, 2, 3, 4, 5}, {1, 1, 1, 2, 3}, "bar 0 before the start; by hand"},
        {"REF(X,-1)", withN(k::ref, -1), {1, 2, 3, 4, 5}, {2, 3, 4, 5, 5},
         "reads the next bar; the last bar stands in past the end"},
        {"HHV(X,3)", withN(k::hhv, 3), kSwing, {5, 5, 5, 4, 4, 3}, "max of the last 3 bars; by hand"},
        {"HHV(X,0)", withN(k::hhv, 0), kSwing, {5, 5, 5, 5, 5, 5}, "max since bar 0"},
        {"HHV(X,2) deep", withN(k::hhv, 2), {-2e6, -3e6, -4e6}, {-2e6, -2e6, -3e6},
         "no floor at -1000000"},
        {"LLV(X,3)", withN(k::llv, 3), kSwing, {5, 1, 1, 1, 2, 0}, "min of the last 3 bars; by hand"},
        {"LLV(X,2) high", withN(k::llv, 2), {2e6, 3e6, 4e6}, {2e6, 2e6, 3e6}, "no ceiling at 1000000"},
        {"HHVBARS(X,3)", withN(k::hhvBars, 3), kSwing, {0, 1, 2, 1, 2, 1},
         "bars from the window's max to bar i; by hand"},
        {"HHVBARS(X,0) ties", withN(k::hhvBars, 0), {2, 2, 2}, {0, 1, 2}, "earliest of equal maxima"},
        {"HHVBARS(X,2) ties", withN(k::hhvBars, 2), {2, 2, 2, 2}, {0, 1, 1, 1},
         "bar i holding the max too still counts from the earliest"},
        {"LLVBARS(X,3)", withN(k::llvBars, 3), kSwing, {0, 0, 1, 2, 1, 0}, "by hand"},
        {"COUNT(X,3)", withN(k::count, 3), {1, 0, 1, 1, 0, 1}, {1, 1, 2, 2, 2, 2},
         "bar 5 counts bars 3, 4 and 5; by hand"},
        {"COUNT(X,0)", withN(k::count, 0), {1, 0, 1, -1}, {1, 1, 2, 2}, "since bar 0, X > 0 only"},
        {"SUMBARS(X,100)", withA(k::sumBars, 100), std::vector<double>(11, 30),
         {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3}, "bar 10: 30*4 first exceeds 100 at bar 7; i while never"},
        {"FILTER(X,2)", withN(k::filter, 2), {1, 1, 1, 1, 1, 1}, {1, 0, 0, 1, 0, 0}, "by hand"},
        {"FILTER(X,2) keep", withN(k::filter, 2), {0, 1, 0, 0, 0, 0},
         {kUntouched, 1, 0, 0, kUntouched, kUntouched}, "bars not named keep their value"},
        {"BACKSET(X,2)", withN(k::backSet, 2), {0, 1, 0, 0, 0, 1}, {1, 1, kUntouched, 1, 1, 1},
         "X[1]=1 sets bars 0,1; X[5]=1 sets bars 3,4,5"},
        {"BACKSET(X,1) not 1", withN(k::backSet, 1), {2, 0.5}, {kUntouched, kUntouched}, "only exactly 1.0"},
    });
}

// A function that only looks back must give the same values whether the bars arrive all at once or
// a few at a time (the chart appends bars and runs again).
TEST(WindowKernels, causalFunctionsAgreeOnEveryPrefix)
{
    // A fixed seed keeps the series the same on every run; prices are rounded to cents.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> price(90.0, 110.0);
    std::vector<double> x(60);
    for (double& v : x)
        v = std::round(price(rng) * 100) / 100;
    // N = 0 covers the whole-history case, and 1, 3 and 7 cover windows that are still filling at
    // short lengths.
    for (int n : {0, 1, 3, 7}) {
        // SUMBARS takes a threshold rather than N, so it is bound to 300 and does not change with
        // n.
        const std::vector<std::pair<const char*, test::Kernel>> kernels{
            {"MA", withN(k::ma, n)},       {"EMA", withN(k::ema, n)},   {"WMA", withN(k::wma, n)},
            {"SLOPE", withN(k::slope, n)}, {"SUM", withN(k::sum, n)},   {"REF", withN(k::ref, n)},
            {"HHV", withN(k::hhv, n)},     {"LLV", withN(k::llv, n)},   {"HHVBARS", withN(k::hhvBars, n)},
            {"LLVBARS", withN(k::llvBars, n)}, {"COUNT", withN(k::count, n)},
            {"SUMBARS", withA(k::sumBars, 300.0)}, {"FORECAST", withN(k::forecast, n)},
        };
        for (const auto& [name, kernel] : kernels) {
            // The full run is made once per kernel; each prefix run must reproduce its leading
            // values.
            const auto full = test::runKernel(kernel, x);
            // Lengths 1 and 2 end inside the windows of N = 3 and 7, while 13 and 40 run past
            // them.
            for (std::size_t len : {1u, 2u, 13u, 40u}) {
                const std::vector<double> prefix(x.begin(), x.begin() + static_cast<long>(len));
                const std::vector<double> want(full.begin(), full.begin() + static_cast<long>(len));
                test::expectSeries(want, test::runKernel(kernel, prefix),
                                   std::string(name) + " N=" + std::to_string(n) + " len=" + std::to_string(len));
            }
        }
    }
}

// The recurrences and running sums take several bars per step; against the bar-by-bar definitions they
// may differ only by roundings, for every length of a last, partial step and for weights above 1
// (SMA with M > 2N grows and keeps the plain order).
TEST(WindowKernels, steppedLoopsFollowTheBarByBarDefinitions)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> price(2990.0, 3010.0);
    std::vector<double> all(1003);
    for (double& v : all)
        v = std::round(price(rng) * 100) / 100;
    // Reference recurrence: bars before from take first, and later bars take a*x[i] + b*y[i-1].
    // from must be at least 1, or bar 0 would read y[-1].
    auto recurrence = [](const std::vector<double>& x, std::size_t from, double first, double a, double b) {
        std::vector<double> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            y[i] = i < from ? first : a * x[i] + b * y[i - 1];
        return y;
    };
    // Lengths 1 to 9 end the series after every short count of bars, so each length of a last,
    // partial step is reached; 1003 covers a long run.
    for (std::size_t len : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 1003u}) {
        const std::vector<double> x(all.begin(), all.begin() + static_cast<long>(len));
        const std::string at = " over " + std::to_string(len) + " bars";
        // For (2,5), a = 2.5 and b = -1.5, so |b| > 1 and the values grow. Any change in
        // evaluation order would then show as a large difference.
        for (auto [n, m] : {std::pair{3, 1}, {6, 1}, {2, 5}}) {
            std::vector<double> y(len);
            k::sma(x, n, m, y);
            // SMA's first bar is X/N, e.g. x[0]/3 for N = 3, matching the recurrence's first
            // value.
            test::expectSeries(recurrence(x, 1, x[0] / n, double(m) / n, double(n - m) / n), y,
                               "SMA(X," + std::to_string(n) + "," + std::to_string(m) + ")" + at);
        }
        std::vector<double> y(len);
        k::dma(x, 0.3, y);
        // DMA starts from X itself at bar 0, then takes 0.3X + 0.7Y.
        test::expectSeries(recurrence(x, 1, x[0], 0.3, 0.7), y, "DMA(X,0.3)" + at);
        for (int n : {1, 3, 4, 5, 20}) {
            std::vector<double> sum(len);
            std::vector<double> mean(len);
            for (std::size_t i = 0; i < len; ++i) {
                // from stays at 0 until the window fills. The mean divides by the bars actually
                // summed: for n = 5 and i = 2, from = 0 and the divisor is 3.
                const std::size_t from = i + 1 >= static_cast<std::size_t>(n) ? i + 1 - n : 0;
                for (std::size_t j = from; j <= i; ++j)
                    sum[i] += x[j];
                mean[i] = sum[i] / static_cast<double>(i + 1 - from);
            }
            k::sum(x, n, y);
            test::expectSeries(sum, y, "SUM(X," + std::to_string(n) + ")" + at);
            k::ma(x, n, y);
            test::expectSeries(mean, y, "MA(X," + std::to_string(n) + ")" + at);
            std::vector<double> ema(len);
            // EMA ramp-up uses weight min(i, n). For n = 3, bar 1 gives (2x + 0*y)/2 = x and bar 5
            // gives (2x + 2y)/4.
            for (std::size_t i = 0; i < len; ++i)
                ema[i] = i == 0 ? x[0]
                                : (2 * x[i] + (std::min<double>(i, n) - 1) * ema[i - 1]) / (std::min<double>(i, n) + 1);
            k::ema(x, n, y);
            test::expectSeries(ema, y, "EMA(X," + std::to_string(n) + ")" + at);
        }
    }
}

// The sliding extremes against the plain definition over random data with many ties.
TEST(WindowKernels, extremesMatchBruteForce)
{
    // Integer levels 0 to 5 repeat often across 200 bars, so almost every window holds tied
    // extremes.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> level(0, 5);
    std::vector<double> x(200);
    for (double& v : x)
        v = level(rng);
    // N ≤ 0 means the whole history. 64 and 65 are checked side by side, and 500 exceeds the
    // series length, so the window never fills.
    for (int n : {-3, 0, 1, 2, 5, 17, 64, 65, 500}) {
        std::vector<double> h(x.size()), hb(x.size()), l(x.size()), lb(x.size());
        k::hhv(x, n, h);
        k::hhvBars(x, n, hb);
        k::llv(x, n, l);
        k::llvBars(x, n, lb);
        for (std::size_t i = 0; i < x.size(); ++i) {
            // The window starts at bar 0 when N ≤ 0 or when fewer than N bars exist so far.
            const std::size_t from = n > 0 && i + 1 >= static_cast<std::size_t>(n) ? i + 1 - n : 0;
            std::size_t hi = from, lo = from;
            for (std::size_t j = from; j <= i; ++j) {
                // Strict comparisons keep the earliest of equal extremes, which the BARS kernels
                // must match.
                if (x[j] > x[hi])
                    hi = j;
                if (x[j] < x[lo])
                    lo = j;
            }
            ASSERT_EQ(h[i], x[hi]) << "N=" << n << " bar " << i;
            // HHVBARS counts bars from the extreme back to bar i, so an extreme at bar i itself
            // gives 0.
            ASSERT_EQ(hb[i], static_cast<double>(i - hi)) << "N=" << n << " bar " << i;
            ASSERT_EQ(l[i], x[lo]) << "N=" << n << " bar " << i;
            ASSERT_EQ(lb[i], static_cast<double>(i - lo)) << "N=" << n << " bar " << i;
        }
    }
}

} // namespace
} // namespace zepora::formula
