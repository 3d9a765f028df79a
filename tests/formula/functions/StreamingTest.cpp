#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

// The chart appends bars and runs the program again after each batch. Every function that only
// looks back must end with the same values as a single run over all bars, whatever is left over
// from the earlier runs (functions that write only some bars keep the rest).
namespace zepora::formula {
namespace {

using testkit::Bar;
using testkit::TestEngine;

std::vector<Bar> randomWalk(std::size_t count)
{
    std::mt19937 rng(2024);
    std::normal_distribution<double> step(0.0, 0.4);
    std::vector<Bar> bars;
    double close = 50.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double open = close;
        close = std::round((close + step(rng)) * 100) / 100;
        const double high = std::max(open, close) + 0.25;
        const double low = std::min(open, close) - 0.25;
        bars.push_back({20240101.0 + static_cast<double>(i), 930, open, high, low, close, 100.0 + static_cast<double>(i % 7)});
    }
    return bars;
}

const std::vector<std::string> kProgram{
    "@_0_0:=C>O",           "A1:=MA(C,5)",          "A2:=EMA(C,12)",       "A3:=SMA(C,3,1)",
    "A4:=HHV(H,9)",         "A5:=LLVBARS(L,9)",     "A6:=COUNT(@_0_0,4)",  "A7:=SUM(V,0)",
    "A8:=BARSLAST(@_0_0)",  "A9:=BARSSINCE(@_0_0)", "B1:=EVERY(@_0_0,2)",  "B2:=CROSS(C,A1)",
    "B3:=STD(C,5)",         "B4:=FILTER(@_0_0,3)",  "B5:=BACKSET(@_0_0,2)", "B6:=UPNDAY(C,2)",
    "B7:=SLOPE(C,6)",       "B8:=WMA(C,4)",         "B9:=DMA(C,0.3)",      "C1:=SUMBARS(V,500)",
    "C2:=LAST(@_0_0,3,1)",  "C3:=EXIST(@_0_0,3)",   "C4:=BARSLASTCOUNT(@_0_0)", "C5:=REF(C,3)",
};

TEST(Streaming, runsAfterEachBatchEndAsOneRunOverAllBars)
{
    const std::vector<Bar> bars = randomWalk(90);
    TestEngine batch(bars);
    ASSERT_EQ(static_cast<int>(kProgram.size()), batch.runCode(kProgram));

    const std::size_t cuts[] = {20, 21, 50, 77, bars.size()};
    const auto slice = [&](std::size_t from, std::size_t to) {
        return std::vector<Bar>(bars.begin() + static_cast<long>(from), bars.begin() + static_cast<long>(to));
    };
    TestEngine streamed(slice(0, cuts[0]));
    streamed.runCode(kProgram);
    for (std::size_t k = 1; k < std::size(cuts); ++k) {
        streamed.feed(slice(cuts[k - 1], cuts[k]));
        ASSERT_EQ(static_cast<int>(kProgram.size()), streamed->Run());
    }
    for (const std::string& line : kProgram) {
        const std::string name = line.substr(0, line.find(":="));
        const auto want = batch.series(name);
        const auto got = streamed.series(name);
        ASSERT_EQ(want.size(), got.size()) << name;
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_NEAR(want[i], got[i], 1e-9) << line << " at bar " << i;
    }
}

} // namespace
} // namespace zepora::formula
