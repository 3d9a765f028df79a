#include "core/IniFile.h"
#include "core/NumberFormat.h"

#include "support/CommaLocale.h"

using namespace zepora::core;

using NumberTexts = zepora::test::CommaLocale;

TEST_F(NumberTexts, formattingKeepsTheDecimalPointInACommaLocale)
{
    EXPECT_EQ(FormatMoney(2, false, "", 1234567.891), "1,234,567.89");
    EXPECT_EQ(FormatPlain(5, false, "", 0.1), "0.10000");
    EXPECT_EQ(FormatFloatPattern("0.##", -2.5), "-2.5");
    EXPECT_EQ(GeneralNumberText(0.1), "0.1");
    EXPECT_EQ(GeneralNumberText(16950), "16950");
    EXPECT_EQ(GeneralNumberText(1e20), "1e+20");
}

TEST_F(NumberTexts, parsingReadsOnlyThePoint)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"0.1", true, 0.1},  {"+2.5", true, 2.5}, {"-1e-3", true, -0.001}, {"16950", true, 16950},
        {"0,1", false, 0},   {"", false, 0},      {"1.5x", false, 0},      {" 1", false, 0},
        {"+-1", false, 0},   {"inf", false, 0},   {"nan", false, 0},       {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        double v = -7;
        EXPECT_EQ(ParseNumber(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -7) << c.text;
    }
    bool found = false;
    EXPECT_EQ(LeadingNumber(" 70.5%", &found), 70.5);
    EXPECT_TRUE(found);
    EXPECT_EQ(LeadingNumber("abc", &found), 0);
    EXPECT_FALSE(found);

    IniFile ini;
    ini.loadFromText("[A]\nRate=0.25\n");
    EXPECT_EQ(ini.readFloat("A", "Rate", 0), 0.25);
}

TEST_F(NumberTexts, pinningPutsTheCLibraryBackOnThePoint)
{
    PinNumericLocale();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 1.5);
    EXPECT_STREQ(buf, "1.50");
}
