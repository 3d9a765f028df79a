/*
 * Exercises the formula function families end to end through TestEngine. Each test either runs
 * formula lines with runCode, whose result counts the lines that ran, or compiles formula text. It
 * then reads the resulting series, constants, parameters, colours and drawing list back from the
 * engine. Together the tests pin the order in which arguments are checked, the error text a
 * failure leaves, that a failed line creates no target, and values traced by hand over the sample
 * bars or over bars made by barsFromCloses.
 */
#include "formula/support/TestEngine.h"

#include "core/Gbk.h"

#include <gtest/gtest.h>

#include <cmath>

// The families as the engine calls them: argument checks and error texts, where results go, the
// constants and drawing lists, on the sample bars (closes 10.5 11.0 10.7 10.2 10.2 10.8 11.5 11.9
// 11.1 11.3; opens 10.0 10.5 11.0 10.7 10.2 10.2 10.8 11.5 11.9 11.1).
namespace zepora::formula {
namespace {

using testkit::Bar;
using testkit::TestEngine;

// Compares two whole series bar by bar with a fixed absolute tolerance of 1e-9. A length mismatch
// stops the test before any indexing.
void expectValues(const std::vector<double>& expected, const std::vector<double>& actual, const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-9) << what << " at bar " << i;
}

// Gives each bar the previous close as its open, and the first bar opens at its own close. High
// and low are the larger and smaller of open and close, so C>O means exactly that the close rose.
// Closes 10, 11, for example, give bar 1 open 10, high 11 and low 10.
std::vector<Bar> barsFromCloses(const std::vector<double>& closes)
{
    std::vector<Bar> bars;
    double open = closes.front();
    for (std::size_t i = 0; i < closes.size(); ++i) {
        const double c = closes[i];
        bars.push_back({20240101.0 + static_cast<double>(i), 930, open, std::max(open, c), std::min(open, c), c, 100});
        open = c;
    }
    return bars;
}

// An expected failure: the lines to run and the error text the engine must report.
struct ErrorCase {
    std::vector<std::string> code;
    std::string error; // UTF-8
};

TEST(Families, argumentFailuresNameTheArgumentAsWritten)
{
    // Names are reported lower-cased. A missing argument, as in HHV(C), leaves an empty name
    // before the suffix. SMA uses its own wording, and INPUT reports the integer-parse text rather
    // than an undefined name.
    const ErrorCase cases[] = {
        {{"A:=MA(FOO,BAR)"}, "bar未定义!"}, // N is examined before X
        {{"A:=MA(FOO,5)"}, "foo未定义!"},
        {{"A:=STD(C,NN)"}, "nn未定义!"},
        {{"A:=HHV(C)"}, "未定义!"},
        {{"A:=EVERY(XX,3)"}, "xx未定义!"},
        {{"A:=NDAY(C,O,K)"}, "k未定义!"},
        {{"A:=LAST(C,5,BB)"}, "bb未定义!"},
        {{"A:=SMA(C,NN,1)"}, "nn没有定义!"},
        {{"A:=SMA(C,3,MM)"}, "mm没有定义!"},
        {{"A:=EXIST(C,0)"}, "EXIST(X,N) N不能小于1!"},
        {{"A:=CONST(ZZ)"}, "zz未定义!"},
        {{"A:=RGB(255,GG,0)"}, "gg未定义!"},
        {{"A:=WINNER(C)"}, "尚不支持: winner函数 !"},
        {{"A:=COST(C,10)"}, "尚不支持: cost函数 !"},
        {{"A:=INPUT(1,100,20,X)"}, "'x' is not a valid integer value"},
    };
    for (const ErrorCase& c : cases) {
        // A fresh engine for each case, so a series left by one case cannot satisfy the next.
        TestEngine t;
        EXPECT_EQ(0, t.runCode(c.code)) << c.code[0] << ": the run ends at the failing line";
        EXPECT_EQ(c.error, t.errorText()) << c.code[0];
        EXPECT_TRUE(t.series("a").empty()) << c.code[0] << ": no target after a failed check";
        EXPECT_TRUE(t.shown.empty()) << c.code[0] << ": function failures are not shown";
    }
}

TEST(Families, silentFailuresLeaveNoMessage)
{
    // Each of these lines stops the run with 0 yet sets no error text, so callers cannot tell them
    // apart by message.
    for (const char* line : {"A:=IF(1,C,O)", "A:=SMA(FOO,3,1)", "A:=ABS(FOO)", "A:=MAX(C,FOO)",
                             "A:=BETWEEN(C,FOO,1)", "A:=DYNAINFO(3)", "A:=FINANCE(7)"}) {
        TestEngine t;
        EXPECT_EQ(0, t.runCode({line})) << line;
        EXPECT_EQ("", t.errorText()) << line;
    }
}

TEST(Families, resultOverwritingItsOwnArgumentReadsTheOriginal)
{
    TestEngine t;
    // Both lines overwrite one of their own arguments: C becomes its 3-bar mean, and O becomes
    // CROSS of the old open over that new close.
    t.runCode({"C:=MA(C,3)", "O:=CROSS(O,C)"});
    // MA fills its window first: 10.5 alone, then (10.5+11.0)/2 = 10.75. From bar 2 on it is three
    // closes over 3, for example 32.2 = 10.5+11.0+10.7.
    expectValues({10.5, 10.75, 32.2 / 3, 31.9 / 3, 31.1 / 3, 31.2 / 3, 32.5 / 3, 34.2 / 3, 34.5 / 3, 34.3 / 3},
                 t.series("close"), "C:=MA(C,3)");
    // CROSS reads the previous bar of its argument after writing it, so the argument must be read
    // as it was before the call.
    expectValues({0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, t.series("open"), "O:=CROSS(O,C) over the new close");
}

TEST(Families, windowResultsFollowTheSeriesCount)
{
    TestEngine t;
    // Both lines count as run even though STD never has enough bars.
    ASSERT_EQ(2, t.runCode({"A:=STD(C,20)", "B:=HHV(H,3)"}));
    // With only 10 bars, N=20 never fills, so a is created at full length but every bar stays 0.
    EXPECT_EQ(std::vector<double>(10, 0.0), t.series("a")) << "fewer bars than N: target exists, nothing written";
    expectValues({10.8, 11.2, 11.3, 11.3, 11.3, 10.9, 11.6, 12.0, 12.1, 12.1}, t.series("b"), "HHV(H,3)");
}

// LAST(X,A,B): 1 where X != 0 on every bar from A bars ago to B bars ago, 0 while that window reaches
// before bar 0; a window with A < B or B < 0 names no bars, creates nothing, and the run goes on.
TEST(Families, lastAsksEveryBarFromAToBBarsAgo)
{
    TestEngine t;
    const double x[] = {1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    // A plain 10-bar series, so LAST reads known values rather than a condition.
    ASSERT_TRUE(t->AddSeries("x", x, 10));
    const std::vector<std::string> code{"A:=LAST(X,0,0)", "B:=LAST(X,3,0)", "D:=LAST(X,2,2)", "E:=LAST(X,5,5)",
                                        "F:=LAST(X,3,1)", "G:=LAST(X,2,3)", "K:=LAST(X,3,-1)", "M:=1"};
    // All eight lines count as run, G and K included, so an empty window does not stop the run.
    ASSERT_EQ(static_cast<int>(code.size()), t.runCode(code));
    expectValues({1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, t.series("a"), "LAST(X,0,0): X != 0 on the bar itself");
    // Bar 6 is the only bar whose bars 3 through 6 are all non-zero. Bar 3's window takes in the 0
    // at bar 2, and bars 7 to 9 take in the 0 at bar 7.
    expectValues({0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, t.series("b"), "LAST(X,3,0): the last four bars");
    expectValues({0, 0, 1, 1, 0, 1, 1, 1, 1, 0}, t.series("d"), "LAST(X,2,2): two bars ago");
    expectValues({0, 0, 0, 0, 0, 1, 1, 0, 1, 1}, t.series("e"), "LAST(X,5,5): five bars ago");
    expectValues({0, 0, 0, 0, 0, 0, 1, 1, 0, 0}, t.series("f"), "LAST(X,3,1): bars i-3 .. i-1");
    EXPECT_EQ(nullptr, t->ResolveSeries("g")) << "LAST(X,2,3) creates nothing";
    EXPECT_EQ(nullptr, t->ResolveSeries("k")) << "LAST(X,3,-1) creates nothing";
}

TEST(Families, mendedRunsAndCountersThroughTheEngine)
{
    // The closes rise to 14, dip to 13 at bar 5, then rise again, giving two runs of rises.
    TestEngine t(barsFromCloses({10, 11, 12, 13, 14, 13, 14, 15}));
    t.runCode({"@_0_0:=C>O", "E:=EVERY(@_0_0,3)", "B:=BARSLAST(@_0_0)", "S:=BARSSINCE(@_0_0)",
               "K:=SLOPE(C,3)", "L:=LAST(@_0_0,3,1)"});
    // C>O: 0 1 1 1 1 0 1 1 (bar 0 opens at its close)
    expectValues({0, 0, 0, 1, 1, 0, 0, 0}, t.series("e"), "EVERY on a run of four");
    expectValues({0, 0, 0, 0, 0, 1, 0, 0}, t.series("b"), "BARSLAST counts bar i");
    // BARSSINCE counts from bar 1, the first rise, and keeps counting through the dip.
    expectValues({0, 0, 1, 2, 3, 4, 5, 6}, t.series("s"), "BARSSINCE from the first rise");
    // While the window fills SLOPE uses the bars so far, so bar 1 fits 10 and 11 for a slope of 1.
    // Bars 5 and 6 fit 13,14,13 and 14,13,14, whose slopes are 0.
    expectValues({0, 1, 1, 1, 1, 0, 0, 1}, t.series("k"), "SLOPE of the last 3 closes");
    // Bar 4 reads bars 1 to 3 and bar 5 reads bars 2 to 4, all rises. Bar 6 reaches the dip at bar
    // 5.
    expectValues({0, 0, 0, 0, 1, 1, 0, 0}, t.series("l"), "LAST(X,3,1): bars i-3..i-1");
}

TEST(Families, crossOfTwoAveragesFiresOnceWhenTheShortOneOvertakes)
{
    // The closes fall for ten bars and then climb ever faster, so the 5-bar mean overtakes the
    // 10-bar mean exactly once.
    TestEngine t(barsFromCloses({20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 12, 14, 17, 21, 26, 32, 39}));
    t.runCode({"@_0_0:=MA(C,5)", "@_0_1:=MA(C,10)", "X:=CROSS(@_0_0,@_0_1)"});
    const auto x = t.series("x");
    ASSERT_EQ(17u, x.size());
    int fired = 0;
    // Counts only bars exactly equal to 1.
    for (std::size_t i = 0; i < x.size(); ++i)
        fired += x[i] == 1.0 ? 1 : 0;
    EXPECT_EQ(1, fired);
    EXPECT_EQ(1.0, x[13]) << "bar 12: MA5 13.2 < MA10 14.1; bar 13: 15.0 > 14.5";
}

TEST(Families, mixedArgumentsTakeNumbersNegatedSeriesAndConstants)
{
    TestEngine t;
    t.runCode({"N:=2", "A:=MAX(-C,-10.8)", "B:=SIN(90)", "D:=LN(100)", "F:=MOD(-7,N)",
               "G:=POW(N,10)"});
    const auto a = t.series("a");
    ASSERT_EQ(10u, a.size());
    // At bar 0, -10.5 beats -10.8. At bar 7 the close 11.9 negates to -11.9, so the constant -10.8
    // wins.
    EXPECT_EQ(-10.5, a[0]);
    EXPECT_EQ(-10.8, a[7]);
    expectValues(std::vector<double>(10, 1.0), t.series("b"), "SIN(90)");
    expectValues(std::vector<double>(10, std::log(100.0)), t.series("d"), "LN(100)");
    expectValues(std::vector<double>(10, -1.0), t.series("f"), "MOD(-7,2)");
    expectValues(std::vector<double>(10, 1024.0), t.series("g"), "POW(N,10)");
}

TEST(Families, constantProducersWriteTheConstantsList)
{
    TestEngine t;
    t->SetDynaInfo(std::vector<float>(64, 1.5f));
    // INPUT declares N as a parameter with minimum, maximum, default and current value. MA(C,N)
    // then reads the current value, not the default.
    ASSERT_EQ(6, t.runCode({"N:=INPUT(1,100,20,5)", "X:=MA(C,N)", "K:=CONST(C)", "R:=REFDATE(C,1240105)",
                            "COL:=RGB(255,0,0)", "D:=DYNAINFO(3)"}));
    std::string text;
    EXPECT_TRUE(t->ConstantValue("n", text));
    EXPECT_EQ("5", text);
    const Param& p = t->Params()[0];
    EXPECT_EQ("n", p.name);
    EXPECT_EQ((std::vector<int>{1, 100, 20, 5}), (std::vector<int>{p.min, p.max, p.def, p.current}));
    EXPECT_NEAR((10.5 + 11.0 + 10.7 + 10.2 + 10.2) / 5, t.series("x")[4], 1e-12) << "MA(C,N) uses 5";
    EXPECT_TRUE(t->ConstantValue("k", text));
    // CONST keeps the last close, 11.3, printed with three decimals.
    EXPECT_EQ("11.300", text);
    EXPECT_TRUE(t->ConstantValue("r", text));
    EXPECT_EQ("10.200", text) << "close of 2024-01-05";
    EXPECT_TRUE(t->ConstantValue("col", text));
    // The text is COLOR followed by the blue, green and red channels as two hex digits each, so
    // red 255 comes last as FF. ColorOf returns the same number.
    EXPECT_EQ("COLOR0000FF", text);
    EXPECT_EQ(0x0000FFu, t->ColorOf("COL")) << "RGB(255,0,0) is red";
    EXPECT_TRUE(t->ConstantValue("d", text));
    EXPECT_EQ("  1.500", text) << "%7.3f pads with blanks";
}

TEST(Families, refdateWithoutDatesAndWithoutMatch)
{
    // An engine with closes but no date series, so REFDATE has nothing to look dates up in. The
    // message comes back in GBK, hence the conversion of the expected text.
    TGS bare;
    const double closes[] = {1, 2};
    bare.AddSeries("close", closes, 2);
    bare.SetProgram({}, {"R:=REFDATE(C,1240105)"});
    EXPECT_EQ(0, bare.Run());
    EXPECT_EQ(core::Utf8ToGbk("没有Date原始数据,不能使用:REFDATE!"), bare.ErrorText());

    TestEngine u;
    // A date that matches no bar still lets the line count as run.
    EXPECT_EQ(1, u.runCode({"R:=REFDATE(C,1240230)"}));
    std::string text;
    EXPECT_FALSE(u->ConstantValue("r", text)) << "no bar on that date: nothing stored";
}

TEST(Families, rgbFormatsEachChannelAsTwoHexDigits)
{
    TestEngine t;
    // Channels are printed as hex without masking, so the -1 in B takes eight digits.
    t.runCode({"A:=RGB(1,2,171)", "B:=RGB(-1,0,0)"});
    std::string text;
    EXPECT_TRUE(t->ConstantValue("a", text));
    EXPECT_EQ("COLORAB0201", text);
    EXPECT_TRUE(t->ConstantValue("b", text));
    EXPECT_EQ("COLOR0000FFFFFFFF", text) << "a negative channel prints as its 32-bit pattern";
}

TEST(Families, drawingFunctionsRecordTheirArgumentsAndCreateNothing)
{
    TestEngine t;
    const std::string quoted = core::Utf8ToGbk("'买,入'");
    // The drawing lines count as run although they create no series.
    ASSERT_EQ(3, t.runCode({"L_1_4:=H*1.01", "STICKLINE(L_1_4,L,COLORRED,COLORGREEN)",
                            "DRAWTEXT(C>O,L," + quoted + ",,COLORRED)"}));
    // Each drawing call adds one entry: the lower-cased function name, "=", then its arguments
    // joined by commas. The quoted text keeps its inner comma.
    ASSERT_EQ(2u, t->DrawList().size());
    EXPECT_EQ("stickline=l_1_4,l,colorred,colorgreen", t->DrawList()[0]);
    EXPECT_EQ("drawtext=c>o,l," + quoted, t->DrawList()[1]) << "arguments end at the first empty one";
    // The drawing lines leave no temporary series of that name behind.
    EXPECT_EQ(nullptr, t->ResolveSeries("@tt_1"));
}

TEST(Families, rangeSucceedsWithoutTarget)
{
    TestEngine t;
    // RANGE counts as a completed line even though it names no series.
    EXPECT_EQ(2, t.runCode({"A:=RANGE(C,1,2)", "B:=C"}));
    EXPECT_EQ(nullptr, t->ResolveSeries("a"));
    EXPECT_EQ(10u, t.series("b").size());
}

// New variables appear after their arguments were examined, N before X: the derived calendar
// series come first, in that order, which fixes the columns of the table export.
TEST(Families, argumentsAreExaminedBeforeTheResultIsCreated)
{
    TestEngine t;
    // YEAR and WEEK are derived series created on first use. N is examined first, so week comes
    // before year, and the result a comes last.
    t.runCode({"A:=MA(YEAR,WEEK)"});
    std::vector<std::string> names;
    for (const auto& v : t->Variables())
        names.push_back(v->name());
    EXPECT_EQ((std::vector<std::string>{"week", "year", "a"}), names);
}

TEST(Families, filterAndBacksetLeaveUnnamedBarsAsTheyWere)
{
    TestEngine t;
    // FILTER(X,2) keeps a 1 and then blanks the next 2 bars: it keeps bar 0, drops bar 1, keeps
    // bar 5, drops bars 6 and 7, and keeps bar 9.
    t.runCode({"@_0_0:=C>O", "F:=FILTER(@_0_0,2)", "B:=BACKSET(@_0_0,1)"});
    // C>O: 1 1 0 0 0 1 1 1 0 1
    expectValues({1, 0, 0, 0, 0, 1, 0, 0, 0, 1}, t.series("f"), "FILTER(X,2)");
    // With N=1 each 1 also sets the bar before it, so bar 5 marks bar 4 and bar 9 marks bar 8.
    // Bars 2 and 3 keep their 0.
    expectValues({1, 1, 0, 0, 1, 1, 1, 1, 1, 1}, t.series("b"), "BACKSET(X,1)");
}

// The same functions reached from formula text: nested calls and conditions become temporaries.
TEST(Families, compiledFormulasReachTheFamilies)
{
    TestEngine t(barsFromCloses({10, 11, 12, 13, 14, 13, 14, 15, 9, 8, 16, 12}));
    ASSERT_TRUE(t.compile("E:EVERY(C>O,3);K:SMA(C,3,1);H5:HHV(H,5);B:BARSLAST(C>O AND C>REF(C,1));"
                          "S:STD(C,5);Q:IF(CROSS(C,MA(C,3)),1,0);"))
        << t.errorText();
    expectValues({0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}, t.series("e"), "EVERY(C>O,3)");
    // At bar 0 SMA is X/N, that is 10/3.
    EXPECT_NEAR(10.0 / 3, t.series("k")[0], 1e-12) << "SMA(C,3,1) at bar 0";
    // Bar 10 opens at 8 and closes at 16, so its own high, 16, tops bars 6 to 10.
    EXPECT_EQ(16.0, t.series("h5")[10]) << "HHV(H,5) at bar 10 over bars 6..10";
    // With barsFromCloses, C>O and C>REF(C,1) agree after bar 0. So B is 0 on each rise and counts
    // up over the falls at bars 5, 8, 9 and 11.
    expectValues({0, 0, 0, 0, 0, 1, 0, 0, 1, 2, 0, 1}, t.series("b"), "BARSLAST(C>O AND C>REF(C,1))");
    const auto q = t.series("q");
    ASSERT_EQ(12u, q.size());
    EXPECT_EQ(1.0, q[10]) << "close 16 crosses its 3-bar mean (11) from below";
    EXPECT_EQ(0.0, q[11]);
}

} // namespace
} // namespace zepora::formula
