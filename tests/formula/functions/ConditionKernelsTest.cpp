/*
 * Tests the condition kernels directly on short hand-made series. A reference table run through
 * checkTable covers the run counters, the window tests, LAST and SMA. Separate tests cover NDAY
 * against a second series, and IF and BETWEEN with number, series and negated-series Operand
 * arguments. Each table row gets a fresh output prefilled with kUntouched, so a row that expects
 * kUntouched at a bar proves the kernel never writes that bar.
 */
#include "KernelTestSupport.h"

#include "formula/functions/ConditionKernels.h"

namespace zepora::formula {
namespace {

using test::KernelCase;
using test::kUntouched;
namespace k = kernels;

// Fits a kernel that takes a window length to the two-argument test::Kernel shape by binding n.
// Both f and n are captured by value, so the lambda outlives this call.
auto withN(void (*f)(std::span<const double>, int, std::span<double>), int n)
{
    return [f, n](std::span<const double> x, std::span<double> y) { f(x, n, y); };
}

// The same adapter for LAST, binding both window ends: a is the farthest bar back and b the
// nearest, as the LAST(X,3,1) row shows with bars i-3..i-1.
test::Kernel lastOf(int a, int b)
{
    return [a, b](std::span<const double> x, std::span<double> y) { k::last(x, a, b, y); };
}

TEST(ConditionKernels, runsMatchReferenceTable)
{
    // Rows built with withN or lastOf, or with a generic lambda, all reduce to the same (x, y)
    // call, so checkTable treats them alike.
    test::checkTable({
        {"BARSLASTCOUNT(X)", [](auto x, auto y) { k::barsLastCount(x, y); }, {1, 1, 0, 1, 2},
         {1, 2, 0, 1, 2}, "consecutive bars with X != 0; by hand"},
        {"UPNDAY(X,2)", withN(k::upNDay, 2), {1, 2, 3, 2, 3, 4}, {kUntouched, 0, 1, 0, 0, 1},
         "two rises in a row; bar 0 is not written"},
        {"DOWNNDAY(X,2)", withN(k::downNDay, 2), {4, 3, 2, 3, 2, 1}, {kUntouched, 0, 1, 0, 0, 1}, "mirror"},
        {"EXIST(X,2)", withN(k::exist, 2), {0, 1, 0, 0, -1, 2}, {0, 1, 1, 0, 0, 1},
         "sum of the last 2 bars above 0; by hand"},
        {"EXIST(X,2) single-precision sum", withN(k::exist, 2), {-1, 1.0000000001, 1.0000000001, -1},
         {0, 1, 1, 0},
         "bar 1: -1 + 1.0000000001 = 1e-10 at full precision, kept as a single above 0; "
         "bar 3: single(1.0000000001) = 1, plus -1 gives 0"},
        {"EVERY(X,3) run of four", withN(k::every, 3), {0, 1, 1, 1, 1, 0}, {0, 0, 0, 1, 1, 0},
         "the fourth bar of a run still has the last 3 bars at 1"},
        {"EVERY(X,3) short", withN(k::every, 3), {1, 1}, {0, 0}, "0 before bar N-1"},
        {"EVERY(X,2) exactly 1", withN(k::every, 2), {2, 2, 1, 1}, {0, 0, 0, 1}, "2 is not 1"},
        {"EVERY(X,0)", withN(k::every, 0), {0, 0}, {1, 1}, "an empty window always holds"},
        {"LAST(X,3,1)", lastOf(3, 1), {1, 1, 1, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 0},
         "bars i-3..i-1 all non-zero; 0 while that reaches before bar 0"},
        {"LAST(X,2,1)", lastOf(2, 1), {1, 1, 1, 0, 1, 1, 1}, {0, 0, 1, 1, 0, 0, 1}, "by hand"},
        {"LAST(X,0,0)", lastOf(0, 0), {1, 0, 2, -1}, {1, 0, 1, 1}, "X != 0 on the bar itself"},
        {"LAST(X,1,1)", lastOf(1, 1), {0, 1, 0, 3}, {0, 0, 1, 0}, "one bar ago; 0 at bar 0"},
        {"SMA(X,3,1)", [](auto x, auto y) { k::sma(x, 3, 1, y); }, {3, 6, 9}, {1, 8.0 / 3, (9 + 16.0 / 3) / 3},
         "bar 0: X/N, then (M*X+(N-M)*Y)/N; by hand"},
        {"SMA(X,0,1)", [](auto x, auto y) { k::sma(x, 0, 1, y); }, {3, 6}, {0, 0}, "division by zero gives 0"},
    });
}

TEST(ConditionKernels, ndayCountsBarsAboveTheSecondSeries)
{
    const std::vector<double> x{3, 3, 1, 3, 3};
    const std::vector<double> floor(5, 2);
    std::vector<double> y(5);
    // With a floor of 2 and N=2, bar 1 gives 1 because bars 0 and 1 are both 3. The 1 at bar 2
    // breaks the run, and so does bar 3, whose window still holds it. Bar 4 is the next bar with
    // two in a row above 2.
    k::nDay(x, floor, 2, y);
    test::expectSeries({0, 1, 0, 0, 1}, y, "NDAY(X,Y,2)");
    // N=0 asks for no bars, so every bar holds, as with EVERY(X,0) in the table.
    k::nDay(x, floor, 0, y);
    test::expectSeries({1, 1, 1, 1, 1}, y, "NDAY(X,Y,0)");
    k::nDay(x, floor, -1, y);
    test::expectSeries({0, 0, 0, 0, 0}, y, "NDAY(X,Y,-1): the empty window's count 0 is not -1");
}

TEST(ConditionKernels, ifAndBetweenReadNumbersAndSeries)
{
    const std::vector<double> cond{1, 0, 2};
    const std::vector<double> a{10, 20, 30};
    std::vector<double> y(3);
    // In cond {1,0,2} any non-zero value counts as true, so bars 0 and 2 take A's 10 and 30, and
    // bar 1 takes the constant -1.
    k::ifThen(cond, Operand::series(a.data()), Operand::constant(-1), y);
    test::expectSeries({10, -1, 30}, y, "IF(X,A,-1)");
    // Every pairing of a number, a series and a negated series takes its own loop.
    k::ifThen(cond, Operand::constant(7), Operand::series(a.data(), -1.0), y);
    test::expectSeries({7, -20, 7}, y, "IF(X,7,-A)");
    // A factor of -1.0 negates the series as it is read, giving -10 and -30. Bar 1 reads cond
    // itself, which is 0 there.
    k::ifThen(cond, Operand::series(a.data(), -1.0), Operand::series(cond.data()), y);
    test::expectSeries({-10, 0, -30}, y, "IF(X,-A,X)");

    // Wraps a one-bar BETWEEN over three constants so that each check reads back a single number.
    const auto between = [](double v, double lo, double hi) {
        std::vector<double> out(1);
        k::between(Operand::constant(v), Operand::constant(lo), Operand::constant(hi), out);
        return out[0];
    };
    EXPECT_EQ(1, between(5, 1, 10));
    // Bounds given high first still count, so the order of the two bounds does not matter.
    EXPECT_EQ(1, between(5, 10, 1));
    EXPECT_EQ(0, between(1, 1, 10)) << "the bounds themselves are outside";
    EXPECT_EQ(0, between(11, 1, 10));
}

} // namespace
} // namespace zepora::formula
