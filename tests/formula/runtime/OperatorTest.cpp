#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zepora::formula;
using zepora::formula::testkit::TestEngine;

namespace {

std::vector<double> constantSeries(double v, int n = 10) { return std::vector<double>(static_cast<size_t>(n), v); }

} // namespace

// One code line per case over the ten sample bars (open 10, close 10.5 on bar 0; open 10.2 = close 10.2 on bar 4).
TEST(Operators, eachOperatorOverSeriesAndNumbers)
{
    struct Case {
        const char* line;
        double bar0;
        double bar4;
    };
    const Case cases[] = {
        {"X:=C+1", 11.5, 11.2},     {"X:=C-O", 0.5, 0.0},       {"X:=C*2", 21.0, 20.4},
        {"X:=C/2", 5.25, 5.1},      {"X:=C/0", 0.0, 0.0},       {"X:=C>O", 1.0, 0.0},
        {"X:=C>=O", 1.0, 1.0},      {"X:=C<O", 0.0, 0.0},       {"X:=C<=O", 0.0, 1.0},
        {"X:=C=O", 0.0, 1.0},       {"X:=2&1", 0.0, 0.0},       {"X:=2|1", 3.0, 3.0},
        {"X:=1&1", 1.0, 1.0},       {"X:=0|1", 1.0, 1.0},       {"X:=-7.9&-3", -7.0, -7.0},
        {"X:=2^10", 1024.0, 1024.0}, {"X:=C^2", 110.25, 104.04}, {"X:=C-1", 9.5, 9.2},
        {"X:=-C", -10.5, -10.2},    {"X:=-C-1", -11.5, -11.2},  {"X:=C--1", 11.5, 11.2},
        {"X:=C*-1", -10.5, -10.2},  {"X:=-1+C", 9.5, 9.2},      {"X:=-8^0.5", 0.0, 0.0},
        {"X:=0^-1", 0.0, 0.0},      {"X:=-2^3", -8.0, -8.0},
    };
    for (const Case& c : cases) {
        TestEngine t;
        ASSERT_EQ(t.runCode({c.line}), 1) << c.line;
        const std::vector<double> x = t.series("x");
        ASSERT_EQ(x.size(), 10u) << c.line;
        EXPECT_DOUBLE_EQ(x[0], c.bar0) << c.line;
        EXPECT_DOUBLE_EQ(x[4], c.bar4) << c.line;
        EXPECT_TRUE(t.shown.empty()) << c.line;
    }
}

TEST(Operators, bitwiseAndOfConditionsIsLogicalAnd)
{
    TestEngine t;
    ASSERT_TRUE(t.compile("X:=(C>O)&(C>REF(C,1));"));
    const auto x = t.series("x");
    const auto c = t.series("close");
    const auto o = t.series("open");
    ASSERT_EQ(x.size(), 10u);
    for (size_t i = 0; i < x.size(); ++i) {
        const double previous = c[i == 0 ? 0 : i - 1]; // REF(C,1) reads bar 0 on bar 0
        EXPECT_EQ(x[i], (c[i] > o[i] && c[i] > previous) ? 1.0 : 0.0) << i;
    }
}

TEST(Operators, precedenceAsCompiled)
{
    struct Case {
        const char* formula;
        std::vector<double> expected; // bars 0 and 4
    };
    // Bar 0: O 10, H 10.8, L 9.6, C 10.5. Bar 4: O 10.2, H 10.6, L 9.9, C 10.2.
    const Case cases[] = {
        {"A:=C+O*2-H/2;", {10.5 + 20 - 5.4, 10.2 + 20.4 - 5.3}},
        {"A:=C>1&O>2|H>100;", {1, 1}},      // & binds last: C>1 AND (O>2 OR H>100)
        {"A:=C>100&O>2|H>1;", {0, 0}},
        {"A:=C-O>=0;", {1, 1}},
        {"A:=2^3+1;", {16, 16}},            // "+" before "^": 2^(3+1)
        {"A:=(C+O)/2;", {10.25, 10.2}},
        {"A:=C=O;", {0, 1}},
        // Values beyond 32 bits truncate to 64-bit integers; beyond those they saturate.
        {"A:=C*4294967297&7;", {2, 5}},
        {"A:=C*1000000000000000000000|1;", {9223372036854775807.0, 9223372036854775807.0}},
    };
    for (const Case& c : cases) {
        TestEngine t;
        ASSERT_TRUE(t.compile(c.formula)) << c.formula << " " << t.errorText();
        const auto a = t.series("a");
        ASSERT_EQ(a.size(), 10u) << c.formula;
        EXPECT_DOUBLE_EQ(a[0], c.expected[0]) << c.formula;
        EXPECT_DOUBLE_EQ(a[4], c.expected[1]) << c.formula;
    }
}

TEST(Operators, undefinedOperandShowsTheLineAndEndsTheRun)
{
    TestEngine t;
    t->IndicatorName = "MYIND";
    EXPECT_EQ(t.runCode({"A:=C+1", "B:=C+NOSUCH", "D:=C*2"}), 1);
    ASSERT_EQ(t.shown.size(), 1u);
    EXPECT_EQ(t.shown[0], "MYIND:\r\n第2行发现错误:B:=C+NOSUCH");
    EXPECT_FALSE(t.series("a").empty());
    EXPECT_TRUE(t.series("d").empty());

    TestEngine headless;
    EXPECT_EQ(headless.runCode({"C+"}), 0);
    ASSERT_EQ(headless.shown.size(), 1u);
    EXPECT_EQ(headless.shown[0], ":\r\n第1行发现错误:@TT_0:=c+");
}

TEST(Operators, leadingMinusIsASign)
{
    TestEngine t;
    ASSERT_EQ(t.runCode({"A:=-1", "B:=-C", "M:=5", "N:=M", "K:=-M", "X:=MA(C,N)", "Y:=C*N"}), 7);
    double value = 0;
    ASSERT_TRUE(t->NumericValue("a", value));
    EXPECT_EQ(value, -1.0);
    ASSERT_TRUE(t->NumericValue("n", value));
    EXPECT_EQ(value, 5.0);
    ASSERT_TRUE(t->NumericValue("k", value));
    EXPECT_EQ(value, -5.0);
    EXPECT_EQ(t.series("b")[3], -10.2);
    EXPECT_DOUBLE_EQ(t.series("y")[0], 52.5);
    const auto ma = t.series("x");
    ASSERT_EQ(ma.size(), 10u);
    EXPECT_DOUBLE_EQ(ma[4], (10.5 + 11.0 + 10.7 + 10.2 + 10.2) / 5);
    EXPECT_EQ(t->Constants(), (std::vector<std::string>{"a=-1", "m=5", "n=5", "k=-5"}));
}

TEST(Operators, allNumbersGiveAConstantSeries)
{
    TestEngine t;
    ASSERT_EQ(t.runCode({"X:=3*4"}), 1);
    EXPECT_EQ(t.series("x"), constantSeries(12));
}

// Operator lines in a row run together a strip of bars at a time; over more bars than one strip every
// line must still see what the lines before it left, even when a later line writes a series an earlier
// one read, or writes the shared close; a line that cannot be read leaves the lines before it done.
TEST(Operators, linesInARowSeeTheLinesBeforeThemOnEveryBar)
{
    std::vector<testkit::Bar> bars;
    for (int i = 0; i < 1000; ++i)
        bars.push_back({20240101.0, 930, 10.0 + i % 7, 12.0 + i % 7, 9.0, 10.0 + i % 11, 1000});
    TestEngine t(bars);
    ASSERT_EQ(t.runCode({"A:=C+1", "B:=A*2", "A:=C-1", "D:=A+B", "E:=C*1", "C:=O+0", "F:=C-E", "G:=B/0",
                         "H:=D+NOSUCH", "K:=D*0"}),
              8);
    const auto d = t.series("d");
    const auto f = t.series("f");
    const auto g = t.series("g");
    ASSERT_EQ(d.size(), 1000u);
    ASSERT_EQ(f.size(), 1000u);
    ASSERT_EQ(g.size(), 1000u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double c = bars[i].close;
        EXPECT_EQ(d[i], (c - 1) + 2 * (c + 1)) << "bar " << i;
        EXPECT_EQ(f[i], bars[i].open - c) << "bar " << i;
        EXPECT_EQ(g[i], 0.0) << "bar " << i;
    }
    EXPECT_TRUE(t.series("k").empty()) << "the run ended at the line it could not read";
}
