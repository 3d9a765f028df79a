#include "core/Gbk.h"

#include <gtest/gtest.h>

using namespace zepora::core;

TEST(Gbk, convertsBothWaysAndSurvivesBadBytes)
{
    const std::string utf8 = "黄金 gold";
    const std::string gbk = Utf8ToGbk(utf8);
    EXPECT_EQ(gbk, std::string("\xBB\xC6\xBD\xF0 gold"));
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
    // a lead byte cut off at the end and a stray continuation do not throw
    EXPECT_EQ(GbkToUtf8("ab\xBB"), "ab\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToGbk("a\xE9" "b"), "a?b");
}
