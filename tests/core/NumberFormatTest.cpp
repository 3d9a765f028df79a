#include "core/NumberFormat.h"

#include <gtest/gtest.h>

using namespace zepora::core;

TEST(NumberFormat, moneyGroupsThousandsAndRoundsHalfAwayFromZero)
{
    struct Case {
        int decimals;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2, 1234567.891, "1,234,567.89"},
        {2, -1234567.891, "-1,234,567.89"},
        {2, 0.125, "0.13"},   // exactly half: away from zero
        {2, -0.125, "-0.13"},
        {2, 1.005, "1.00"},   // the double is 1.00499999...
        {2, 999.995, "1,000.00"}, // the carry runs into a new thousands group
        {0, 999.5, "1,000"},
        {0, 12.0, "12"},      // no point without decimals
        {4, 0.00005, "0.0001"},
        {7, 1.2345678, "1.2345678"},
        {2, 0.0, "0.00"},
        {2, -0.001, "0.00"},  // a value that rounds to zero carries no sign
        {2, 123.0, "123.00"},
        {2, 1e15, "1,000,000,000,000,000.00"},
        {9, 1.5, "1.5000000"}, // more than 7 decimals is not offered
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMoney(c.decimals, false, "", c.value), c.text) << c.value;
}

TEST(NumberFormat, blankZeroPrefixAndPlainForm)
{
    EXPECT_EQ(FormatMoney(2, true, "$", 0.0), "");
    EXPECT_EQ(FormatMoney(2, false, "$", 0.0), "$0.00");
    EXPECT_EQ(FormatMoney(2, true, "$", 0.001), "$0.00");
    EXPECT_EQ(FormatPlain(2, false, "", 1234567.891), "1234567.89");
    EXPECT_EQ(FormatPlain(0, false, "", 2.5), "3");
    EXPECT_EQ(FormatPlain(5, true, "", 0.0), "");
    EXPECT_EQ(FormatPlain(5, false, "P ", 1.234585), "P 1.23459");
    EXPECT_EQ(FormatPlain(5, false, "", 1.234565), "1.23456"); // the double lies just below the half
}

TEST(NumberFormat, patternOptionalDigits)
{
    EXPECT_EQ(FormatFloatPattern("#.##", 0.5), ".5");
    EXPECT_EQ(FormatFloatPattern("0.##", 2.0), "2");
    EXPECT_EQ(FormatFloatPattern("0.0#", 2.1), "2.1");
    EXPECT_EQ(FormatFloatPattern("000", 7.0), "007");
}

TEST(NumberFormat, decimalsForPipSize)
{
    const std::pair<double, int> cases[] = {{1.0, 0},  {0.1, 1},     {0.01, 2},   {0.001, 3},
                                            {0.0001, 4}, {0.00001, 4}, {0.05, 2}, {5.0, 0}};
    for (const auto& [pip, decimals] : cases) EXPECT_EQ(DecimalsFor(pip), decimals) << pip;
}

TEST(NumberFormat, sameAt4ComparesRoundedValues)
{
    EXPECT_EQ(SameAt4(1.23451, 1.23449), 0);
    EXPECT_EQ(SameAt4(1.2345, 1.2346), -1);
    EXPECT_EQ(SameAt4(1.2347, 1.2346), 1);
    EXPECT_EQ(SameAt4(0.00005, 0.0), 0); // half rounds to even
}
