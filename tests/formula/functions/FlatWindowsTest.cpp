#include "formula/support/TestEngine.h"

#include "formula/functions/StatisticsKernels.h"
#include "formula/functions/WindowKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

// A window holding one value throughout gives the exact answer, not what the running sums leave:
// comparisons and divisions built on these results turn on the last bit exactly there.
namespace zepora::formula {
namespace {

using Kernel = std::function<void(std::span<const double>, int, std::span<double>)>;

struct FlatCase {
    const char* name;
    Kernel kernel;
    bool statistic;                      // written only from bar N-1 on
    double (*exact)(double value, int bars); // the answer on a flat window of `bars` bars
};

Kernel statisticOf(kernels::Statistic kind)
{
    return [kind](std::span<const double> x, int n, std::span<double> y) { kernels::statistic(kind, x, n, y); };
}

double itself(double value, int) { return value; }
double zero(double, int) { return 0.0; }
double times(double value, int bars) { return bars * value; }

const FlatCase kCases[] = {
    {"MA", kernels::ma, false, itself},
    {"WMA", kernels::wma, false, itself},
    {"FORECAST", kernels::forecast, false, itself},
    {"SUM", kernels::sum, false, times},
    {"SLOPE", kernels::slope, false, zero},
    {"STD", statisticOf(kernels::Statistic::Std), true, zero},
    {"STDP", statisticOf(kernels::Statistic::StdP), true, zero},
    {"VAR", statisticOf(kernels::Statistic::Var), true, zero},
    {"VARP", statisticOf(kernels::Statistic::VarP), true, zero},
    {"DEVSQ", statisticOf(kernels::Statistic::DevSq), true, zero},
    {"AVEDEV", statisticOf(kernels::Statistic::AveDev), true, zero},
};

enum class Where { Start, Middle, End };

// Uneven prices around 1000 with `flat` bars of `value` at the start, after a jump in the middle, or
// at the end; returns the series and the first flat bar.
std::vector<double> seriesWithFlatStretch(Where where, int flat, double value, std::size_t& first)
{
    std::mt19937 rng(static_cast<unsigned>(flat * 3 + static_cast<int>(where)));
    std::uniform_real_distribution<double> price(900.0, 1100.0);
    const int before = where == Where::Start ? 0 : 23;
    const int after = where == Where::End ? 0 : 7;
    std::vector<double> x;
    for (int i = 0; i < before; ++i)
        x.push_back(price(rng) + 1.0 / 3);
    first = x.size();
    x.insert(x.end(), static_cast<std::size_t>(flat), value);
    for (int i = 0; i < after; ++i)
        x.push_back(price(rng) / 7);
    return x;
}

TEST(FlatWindows, everyFlatWindowGivesTheExactResult)
{
    const Where places[] = {Where::Start, Where::Middle, Where::End};
    const char* placeNames[] = {"start", "middle", "end"};
    for (const FlatCase& c : kCases) {
        for (int n = 1; n <= 12; ++n) {
            for (int flat = 1; flat <= n + 2; ++flat) {
                for (int p = 0; p < 3; ++p) {
                    for (double value : {0.1, 10.7, 1234.56}) {
                        std::size_t first = 0;
                        const std::vector<double> x = seriesWithFlatStretch(places[p], flat, value, first);
                        std::vector<double> y(x.size(), -777.0);
                        c.kernel(x, n, y);
                        // Bar i's window is the last n bars (the bars so far while it fills).
                        for (std::size_t i = first; i < first + static_cast<std::size_t>(flat); ++i) {
                            const std::size_t start = i + 1 >= static_cast<std::size_t>(n) ? i + 1 - n : 0;
                            if (start < first || (c.statistic && i + 1 < static_cast<std::size_t>(n)))
                                continue;
                            const int bars = static_cast<int>(i - start + 1);
                            EXPECT_EQ(c.exact(value, bars), y[i])
                                << c.name << "(X," << n << ") at bar " << i << ", " << flat << " bars of " << value
                                << " at the " << placeNames[p];
                        }
                    }
                }
            }
        }
    }
}

TEST(FlatWindows, centredAverageOfAFlatStretchIsItsValue)
{
    const std::vector<double> x{1000.3, 0.1, 0.1, 0.1, 0.1, 0.1, 7.9};
    std::vector<double> y(x.size());
    kernels::xma(x, 5, y); // two bars either side
    EXPECT_EQ(0.1, y[3]) << "XMA(X,5) at bar 3";
    kernels::xma(x, 3, y);
    for (std::size_t i = 2; i <= 4; ++i)
        EXPECT_EQ(0.1, y[i]) << "XMA(X,3) at bar " << i;
}

// Formulas whose comparison or division flipped on the noise in a quiet stretch. BETWEEN is strict, so
// a close equal to its mean lies between nothing; a mean a unit in the last place off would put the
// close between it and the open (on one side or the other, whichever way the rounding went).
TEST(FlatWindows, comparisonsAndDivisionsFollowTheExactResult)
{
    std::vector<testkit::Bar> bars;
    const double closes[] = {10.52, 11.94, 13.41, 13.23, 11.53, 11.53, 11.53, 11.53, 11.53, 11.53};
    for (std::size_t i = 0; i < std::size(closes); ++i) {
        const double c = closes[i];
        bars.push_back({20240101.0 + static_cast<double>(i), 930, c - 0.3, c, c - 0.3, c, 100});
    }
    testkit::TestEngine t(bars);
    ASSERT_TRUE(t.compile("B:BETWEEN(C,O,MA(C,5));A:BETWEEN(C,C+0.3,MA(C,5));R:HIGH/VARP(HIGH,2);"))
        << t.errorText();
    const auto below = t.series("b");
    const auto above = t.series("a");
    const auto r = t.series("r");
    ASSERT_EQ(bars.size(), below.size());
    ASSERT_EQ(bars.size(), above.size());
    ASSERT_EQ(bars.size(), r.size());
    for (std::size_t i = 8; i < bars.size(); ++i) {
        EXPECT_EQ(0.0, below[i]) << "five equal closes up to bar " << i << ": the close is its mean";
        EXPECT_EQ(0.0, above[i]) << "five equal closes up to bar " << i << ": the close is its mean";
    }
    for (std::size_t i = 5; i < bars.size(); ++i)
        EXPECT_EQ(0.0, r[i]) << "two equal highs at bar " << i << ": a division by zero";
}

} // namespace
} // namespace zepora::formula
