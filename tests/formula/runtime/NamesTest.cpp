/*
 * Checks how a TGS engine resolves names: the one-letter price aliases, calendar series derived
 * from date and time, numeric text, finance and index-record values, output series and colour
 * words. Most tests use TestEngine, which feeds the ten sample bars. Two build a bare TGS fed only
 * a close series, to show the fallbacks and what fails when a source is missing. The cases mix
 * upper and lower case freely and expect the same results either way.
 */
#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

using namespace zepora::formula;
using zepora::core::Utf8ToGbk;
using zepora::formula::testkit::TestEngine;

// ResolveSeries maps each of H, L, O, C and V, in either case, to the same series pointer that
// FindSeries returns for the full name, so pointers are compared rather than values.
TEST(Names, aliasesFindThePriceSeries)
{
    TestEngine t;
    for (const auto& [alias, name] : std::vector<std::pair<std::string, std::string>>{
             {"H", "high"}, {"l", "low"}, {"O", "open"}, {"c", "close"}, {"V", "vol"}})
        EXPECT_EQ(t->ResolveSeries(alias), t->FindSeries(name)) << alias;
    EXPECT_EQ(t->FindSeries("c"), nullptr); // aliases belong to ResolveSeries only
    EXPECT_EQ(t->ResolveSeries("amount"), nullptr);
}

TEST(Names, highLowAndOpenFallBackToCloseOnACloseOnlyChart)
{
    // With only a close fed, H, L and O all read the close. On every bar X=H-L is 0 and Y=O+C is
    // twice the close, e.g. 2*12=24 on bar 1. The full name HIGH falls back the same way.
    TGS engine;
    const double close[] = {10, 12, 11};
    engine.AddSeries("close", close, 3);
    engine.SetProgram({}, {"X:=H-L", "Y:=O+C", "Z:=HIGH"});
    ASSERT_EQ(engine.Run(), 3);
    const Tbian* x = engine.FindSeries("x");
    const Tbian* y = engine.FindSeries("y");
    const Tbian* z = engine.FindSeries("z");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*x)[i], 0.0);
        EXPECT_EQ((*y)[i], 2 * close[i]);
        EXPECT_EQ((*z)[i], close[i]);
    }
}

TEST(Names, calendarSeriesAreDerivedFromDateAndTime)
{
    // Each bar is date, time and then five prices, and only date and time matter here. The
    // expectations fix the conventions: week counts Sunday as 1 through Saturday as 7, and
    // fromopen is minutes past 930, so 1459 gives 5 hours 29 minutes, 329, and 930 gives 0.
    TestEngine t({{20240106, 1000, 1, 1, 1, 1, 1}, {20240107, 1459, 1, 1, 1, 1, 1}, {19901219, 930, 1, 1, 1, 1, 1}});
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"week", {7, 1, 4}},                  // Saturday, Sunday, Wednesday
        {"fromopen", {30, 329, 0}},           // minutes after 09:30
        {"year", {2024, 2024, 1990}},
        {"month", {1, 1, 12}},
        {"day", {6, 7, 19}},
        {"hour", {10, 14, 9}},
        {"minute", {0, 59, 30}},
        {"datetoday", {12071, 12072, 0}},     // days since 1990-12-19
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.series(c.name), c.values) << c.name;
        // This FindSeries call comes after the ResolveSeries call inside series(), and by then the
        // derived name is stored.
        EXPECT_NE(t->FindSeries(c.name), nullptr) << c.name << " is kept as a variable";
    }
    // Code lines reach the same derived series through their upper-case names.
    t.runCode({"A:=WEEK", "B:=FROMOPEN"});
    EXPECT_EQ(t.series("a"), (std::vector<double>{7, 1, 4}));
    EXPECT_EQ(t.series("b"), (std::vector<double>{30, 329, 0}));
}

TEST(Names, calendarSeriesNeedTheirSource)
{
    // Without date and time series nothing can be derived, so the calendar names do not resolve
    // and NumericValue fails instead of giving zero.
    TGS engine;
    const double close[] = {1, 2};
    engine.AddSeries("close", close, 2);
    EXPECT_EQ(engine.ResolveSeries("week"), nullptr);
    EXPECT_EQ(engine.ResolveSeries("hour"), nullptr);
    double value = 0;
    EXPECT_FALSE(engine.NumericValue("week", value));
}

TEST(Names, numericValueReadsNumbersSeriesAndConstants)
{
    TestEngine t;
    t->AddConstant("N", "5");
    t->AddConstant("word", "abc");
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // A number is accepted with an optional leading minus, digits and an optional point. A plus
    // sign, an exponent, an expression, a lone minus or empty text fails, and so does a constant
    // holding a non-number. A series name gives its bar-0 value, 10.5 for close.
    const Case cases[] = {
        {"5", true, 5},     {"-2.5", true, -2.5}, {".5", true, 0.5},   {"close", true, 10.5},
        {"C", true, 10.5},  {"n", true, 5},       {"N", true, 5},      {"word", false, 0},
        {"1-2", false, 0},  {"1e3", false, 0},    {"+1", false, 0},    {"", false, 0},
        {"-", false, 0},    {"x", false, 0},
    };
    for (const Case& c : cases) {
        // The value is compared only when the call succeeds.
        double value = -99;
        EXPECT_EQ(t->NumericValue(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(Names, numericValueReadsFinanceAndTheIndexRecord)
{
    TestEngine t;
    std::vector<float> finance(10, 0.0f);
    finance[0] = 5000.0f; // index 1: total capital
    finance[6] = 1234.0f; // index 7: capital
    t->SetFinance(finance);
    t->SetIndexRecord({3000.5f, 600, 400, 0, 0, 0, 0, 0});
    double value = 0;
    // Finance entries come back scaled down by 100: 1234 reads as 12.34 and 5000 as 50.
    ASSERT_TRUE(t->NumericValue("CAPITAL", value));
    EXPECT_DOUBLE_EQ(value, 12.34);
    ASSERT_TRUE(t->NumericValue("totalcapital", value));
    EXPECT_DOUBLE_EQ(value, 50.0);
    // The index record's first three entries answer indexa, advance and decline as given, without
    // scaling.
    ASSERT_TRUE(t->NumericValue("indexa", value));
    EXPECT_DOUBLE_EQ(value, 3000.5);
    ASSERT_TRUE(t->NumericValue("advance", value));
    EXPECT_DOUBLE_EQ(value, 600);
    ASSERT_TRUE(t->NumericValue("decline", value));
    EXPECT_DOUBLE_EQ(value, 400);
    EXPECT_FALSE(t->NumericValue("indexc", value)); // a zero value does not count
}

TEST(Names, outputSeriesKeepsOrCreates)
{
    TestEngine t;
    // OutputSeries lower-cases the name and creates the series at the requested count, filled with
    // zeros.
    Tbian& created = t->OutputSeries("NEWVAR", 4);
    EXPECT_EQ(created.name(), "newvar");
    EXPECT_EQ(created.count(), 4);
    EXPECT_EQ(created[3], 0.0);
    created[2] = 7.0;
    // A second request, in any case and with a larger count, returns the same object with its
    // written values and adds no second variable.
    Tbian& again = t->OutputSeries("newvar", 6);
    EXPECT_EQ(&again, &created);
    EXPECT_EQ(again[2], 7.0); // values a writer leaves alone survive
    EXPECT_EQ(t->Variables().size(), 1u);
    // Writing "c" writes the engine's own copy of the close, which it reads from then on; the bar data
    // that other engines share stays as fed.
    const Tbian* fed = t->FindSeries("close");
    Tbian& written = t->OutputSeries("c", 10);
    EXPECT_NE(&written, fed);
    EXPECT_EQ(t->FindSeries("close"), &written);
    EXPECT_EQ(written[9], (*fed)[9]);
}

TEST(Names, colorOfWordsHexAndRgbNames)
{
    TestEngine t;
    t->AddConstant("MYRED", "COLOR0000FF");
    t->AddConstant("MYCOLOR", "COLOR00FF00");
    t->AddConstant("COLORRED", "COLORFF0000");
    struct Case {
        const char* word;
        unsigned value;
    };
    // Colour values keep red in the low byte, so COLORRED is 0x0000FF and colorblue is 0xFF0000. A
    // built-in name beats a constant of the same name. Six hex digits after COLOR are taken as
    // written. Unknown words, bad hex, too few digits and names outside the table give white,
    // 0xFFFFFF. A constant's COLOR text is read in turn.
    const Case cases[] = {
        {"COLORRED", 0x0000FF},       {"colorblue", 0xFF0000},      {"COLORLIGHTRED", 0x000080},
        {"COLORYELLOW", 0x00FFFF},    {"COLORLIGHTGRAY", 0xC0C0C0}, {"COLORGRAY", 0x808080},
        {"COLOR0000FF", 0x0000FF},    {"color123456", 0x123456},    {"COLORXYZXYZ", 0xFFFFFF},
        {"COLORPURPLE", 0xFFFFFF},    {"myred", 0x0000FF},          {"unknown", 0xFFFFFF},
        {"COLOR00FF", 0xFFFFFF},      {"MyColor", 0x00FF00}, // an RGB name holding COLOR
    };
    for (const Case& c : cases)
        EXPECT_EQ(t->ColorOf(c.word), c.value) << c.word;
}
