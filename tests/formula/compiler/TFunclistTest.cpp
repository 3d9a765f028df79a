/*
 * Checks the function-name table: reserved names are stored lower-cased with empty data strings
 * and no implementation, lookups ignore case, and Add refuses a duplicate with a message through
 * the callback, and refuses any name past the 396th.
 */
#include "CompilerFixture.h"

#include <gtest/gtest.h>

namespace zepora::formula {
namespace {

TEST(TFunclist, registersTheReservedNamesLowerCasedWithoutImplementation)
{
    TFunclist table;
    RegisterReservedNames(table);
    ASSERT_EQ(table.Count(), 33);
    EXPECT_EQ(table.Names().front(), "drawk");
    EXPECT_EQ(table.Names()[3], "indexa");
    EXPECT_EQ(table.Names().back(), "fromopen");
    EXPECT_EQ(table.DataStrings(), std::vector<std::string>(33));
    ASSERT_NE(table.Find("IndexADV"), nullptr);
    EXPECT_FALSE(table.HasImplementation("IndexADV"));
    EXPECT_EQ(table.Find("nothing"), nullptr);
}

TEST(TFunclist, refusesDuplicatesWithAMessageAndStopsAt396Names)
{
    std::vector<std::string> shown;
    // The callback turns each message from GBK into UTF-8, so the test can compare it with a UTF-8
    // literal.
    TFunclist table([&shown](const std::string& text) { shown.push_back(core::GbkToUtf8(text)); });
    EXPECT_TRUE(table.Add("MA", &testing::acceptAll));
    EXPECT_FALSE(table.Add("ma"));
    EXPECT_EQ(shown, std::vector<std::string>{"函数表已存在:ma"});
    EXPECT_TRUE(table.HasImplementation("Ma"));

    // The loop starts at 1 because "MA" already fills one slot, so it brings the table to exactly
    // 396 names.
    for (int i = 1; i < 396; ++i)
        EXPECT_TRUE(table.Add("f" + std::to_string(i)));
    EXPECT_EQ(table.Count(), 396);
    // The refusal at capacity sends no message, which is why shown still holds only the
    // duplicate's.
    EXPECT_FALSE(table.Add("one_more"));
    EXPECT_EQ(table.Count(), 396);
    EXPECT_EQ(shown.size(), 1u);
}

} // namespace
} // namespace zepora::formula
