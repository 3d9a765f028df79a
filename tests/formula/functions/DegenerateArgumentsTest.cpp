#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

// Arguments the formulas allow but the functions were not written for (windows of 0, negative or
// beyond the bars, divisions by zero, values out of a function's domain) never stop the program and
// never leave NaN or infinity in a result. DMA and SMA are left out of the value check: a weight
// above 1 makes them grow without bound, which is their arithmetic, not a fault.
namespace zepora::formula {
namespace {

using testkit::TestEngine;

struct Signature {
    const char* name;
    int arity;
};

const Signature kFunctions[] = {
    {"ma", 2},      {"ema", 2},      {"expma", 2},   {"dma", 2},      {"wma", 2},     {"xma", 2},
    {"forecast", 2}, {"slope", 2},   {"sum", 2},     {"ref", 2},      {"hhv", 2},     {"llv", 2},
    {"hhvbars", 2}, {"llvbars", 2},  {"count", 2},   {"sumbars", 2},  {"filter", 2},  {"backset", 2},
    {"std", 2},     {"stdp", 2},     {"var", 2},     {"varp", 2},     {"devsq", 2},   {"avedev", 2},
    {"abs", 1},     {"sqrt", 1},     {"sin", 1},     {"cos", 1},      {"tan", 1},     {"asin", 1},
    {"acos", 1},    {"atan", 1},     {"exp", 1},     {"log", 1},      {"ln", 1},      {"reverse", 1},
    {"ceiling", 1}, {"floor", 1},    {"intpart", 1}, {"not", 1},      {"sgn", 1},     {"barscount", 1},
    {"barslast", 1}, {"barssince", 1}, {"max", 2},   {"min", 2},      {"pow", 2},     {"mod", 2},
    {"cross", 2},   {"if", 3},       {"between", 3}, {"barslastcount", 1}, {"upnday", 2}, {"downnday", 2},
    {"nday", 3},    {"exist", 2},    {"every", 2},   {"last", 3},     {"sma", 3},     {"input", 4},
    {"const", 1},   {"refdate", 2},  {"dynainfo", 1}, {"finance", 1}, {"rgb", 3},     {"stickline", 4},
    {"range", 3},   {"winner", 1},
};

const char* const kArguments[] = {"c",  "-c", "v",  "@_0_0", "0",    "1",      "-3",
                                  "2.5", "25", "-0", "100000", "1e3", "", "99999999999999999999"};

TEST(DegenerateArguments, neverAbortAndNeverLeaveNaN)
{
    TestEngine t;
    t->SetDynaInfo(std::vector<float>(64, 2.0f));
    std::mt19937 rng(99);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kArguments) - 1);
    for (const Signature& f : kFunctions) {
        for (int round = 0; round < 60; ++round) {
            std::string call = std::string(f.name) + "(";
            for (int k = 0; k < f.arity; ++k)
                call += (k ? "," : "") + std::string(kArguments[pick(rng)]);
            call += ")";
            const int stop = t.runCode({"@_0_0:=c>o", "x:=" + call});
            ASSERT_TRUE(stop == 1 || stop == 2) << call;
            const std::string name(f.name);
            if (stop != 2 || name == "dma" || name == "sma")
                continue;
            if (const Tbian* x = t->FindSeries("x")) {
                ASSERT_LE(x->count(), Tbian::kCapacity) << call;
                for (int i = 0; i < x->count(); ++i)
                    ASSERT_TRUE(std::isfinite((*x)[i])) << call << " at bar " << i;
            }
        }
    }
}

TEST(DegenerateArguments, moreArgumentsThanTheFunctionTakesAreIgnored)
{
    TestEngine t;
    std::string call = "x:=ma(c,3";
    for (int k = 0; k < 30; ++k)
        call += ",1";
    ASSERT_EQ(1, t.runCode({call + ")"}));
    EXPECT_NEAR((10.5 + 11.0 + 10.7) / 3, t.series("x")[2], 1e-12);
}

} // namespace
} // namespace zepora::formula
