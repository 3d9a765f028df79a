#include "formula/library/TableExport.h"
#include "formula/support/CommaLocale.h"
#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

using namespace zepora::formula;
using zepora::formula::testkit::CommaLocale;
using zepora::formula::testkit::TestEngine;

// Under a locale that writes "1,5" the engine still reads "1.5" in formulas and writes points in the
// constants it stores and in the data table.
TEST(Locale, formulaNumbersKeepTheirPointUnderACommaLocale)
{
    CommaLocale locale;
    ZEPORA_SKIP_WITHOUT_COMMA_LOCALE(locale);
    TestEngine t;
    ASSERT_TRUE(t.compile("N:=1.5;X:=C*N;M:=-N;K:=CONST(C);"));
    EXPECT_EQ(t.errorText(), "");
    ASSERT_EQ(t.series("x").size(), 10u);
    EXPECT_DOUBLE_EQ(t.series("x")[0], 10.5 * 1.5);
    std::string text;
    ASSERT_TRUE(t->ConstantValue("m", text));
    EXPECT_EQ(text, "-1.5");
    ASSERT_TRUE(t->ConstantValue("k", text));
    EXPECT_EQ(text, "11.300");
    double value = 0;
    ASSERT_TRUE(t->NumericValue("-0.25", value));
    EXPECT_EQ(value, -0.25);

    const std::string table = FormatTable(*t);
    EXPECT_NE(table.find("           15.750000|"), std::string::npos) << table;
    const std::size_t rows = table.find("\r\n1     |");
    ASSERT_NE(rows, std::string::npos);
    EXPECT_EQ(table.find(',', rows), std::string::npos) << "no decimal comma in the rows";
}
