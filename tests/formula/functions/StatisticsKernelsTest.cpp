#include "KernelTestSupport.h"

#include "formula/functions/StatisticsKernels.h"

#include <random>

namespace zepora::formula {
namespace {

using kernels::Statistic;
using test::kUntouched;

// k*k mod 17 for k = 1..21: uneven enough that every window has its own dispersion.
const std::vector<double> kBars{1, 4, 9, 16, 8, 2, 15, 13, 13, 15, 2, 8, 16, 9, 4, 1, 0, 1, 4, 9, 16};

struct StatCase {
    Statistic kind;
    const char* name;
    double firstWindow; // bars 0..19
    double lastWindow;  // bars 1..20
};

TEST(StatisticsKernels, twentyBarsMatchPythonStatistics)
{
    // Expected values from Python's statistics module (stdev, pstdev, variance, pvariance) and
    // sums of squared / absolute deviations over the same 20 bars.
    const StatCase cases[] = {
        {Statistic::Std, "STD", 5.642880936468347, 5.7296550828493205},
        {Statistic::StdP, "STDP", 5.5, 5.584576975922169},
        {Statistic::Var, "VAR", 31.842105263157894, 32.828947368421055},
        {Statistic::VarP, "VARP", 30.25, 31.1875},
        {Statistic::DevSq, "DEVSQ", 605.0, 623.75},
        {Statistic::AveDev, "AVEDEV", 4.85, 4.85},
    };
    for (const StatCase& c : cases) {
        std::vector<double> expected(kBars.size(), c.firstWindow);
        expected.back() = c.lastWindow;
        std::vector<double> y(kBars.size(), kUntouched);
        kernels::statistic(c.kind, kBars, 20, y);
        test::expectSeries(expected, y, std::string(c.name) + "(X,20): bars before the first full window copy it");
    }
}

TEST(StatisticsKernels, tooFewBarsOrNoWindowWriteNothing)
{
    for (int n : {22, 0, -4}) {
        std::vector<double> y(kBars.size(), kUntouched);
        kernels::statistic(Statistic::Std, kBars, n, y);
        test::expectSeries(std::vector<double>(kBars.size(), kUntouched), y, "STD(X," + std::to_string(n) + ")");
    }
}

TEST(StatisticsKernels, singleBarWindowDividesByZeroToZero)
{
    const std::vector<double> x{3, 8, 1};
    for (Statistic kind : {Statistic::Std, Statistic::Var, Statistic::StdP, Statistic::VarP, Statistic::AveDev}) {
        std::vector<double> y(x.size(), kUntouched);
        kernels::statistic(kind, x, 1, y);
        test::expectSeries({0, 0, 0}, y, "one-bar window");
    }
}

// The mean is the running sum over the window divided by N, the sum kept by adding the new bar and
// then taking off the one that left. With X = 1e16, 1, 3 and N = 2 the sum at bar 1 rounds to 1e16
// (1e16 + 1 is not a double); at bar 2 the change 3 - 1e16 rounds to an even neighbour and the sum
// becomes 4, so the mean is 2 and the squared deviations of 1 and 3 add up to 2. Taking off first,
// (1e16 - 1e16) + 3, would give a mean of 1.5 and 2.5.
TEST(StatisticsKernels, meanFollowsTheRunningSumAddThenDrop)
{
    const std::vector<double> x{1e16, 1, 3};
    std::vector<double> y(3, -1.0);
    kernels::statistic(Statistic::DevSq, x, 2, y);
    EXPECT_EQ(2.0, y[2]) << "DEVSQ(X,2) at bar 2";
}

// Every window of a long random series, and of one that jumps and then barely moves, against the
// plain definition (mean of the window, squared deviations from it), so neither the running sum behind
// the mean nor the sliding sums of squares can drift.
TEST(StatisticsKernels, slidingWindowsMatchTheDefinition)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> price(2990.0, 3010.0);
    std::vector<double> noisy(400);
    for (double& v : noisy)
        v = price(rng);
    std::vector<double> jump(400, 100.0);
    for (std::size_t i = 150; i < jump.size(); ++i)
        jump[i] = 20000.0 + (i % 3) * 0.01;
    for (const auto& [name, x] : {std::pair{"random", noisy}, std::pair{"jump then flat", jump}}) {
        for (int n : {2, 5, 20, 26}) {
            std::vector<double> y(x.size());
            kernels::statistic(Statistic::VarP, x, n, y);
            for (std::size_t i = static_cast<std::size_t>(n) - 1; i < x.size(); ++i) {
                double mean = 0.0;
                for (std::size_t k = i + 1 - n; k <= i; ++k)
                    mean += x[k] / n;
                double q = 0.0;
                for (std::size_t k = i + 1 - n; k <= i; ++k)
                    q += (x[k] - mean) * (x[k] - mean);
                ASSERT_NEAR(q / n, y[i], 1e-9 * q / n + 1e-12) << name << ": VARP(X," << n << ") at bar " << i;
            }
        }
    }
}

} // namespace
} // namespace zepora::formula
