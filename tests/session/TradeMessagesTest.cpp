/*
 * Pins the byte layouts of the trade result and password-change messages. A trade result is 24
 * bytes: a 12-byte zero-terminated bill id, an 8-byte double at 12, and little-endian 16-bit
 * status and code at 20 and 22. parse needs all 24 bytes.
 */
#include "session/TradeMessages.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zepora::session;

TEST(TradeMessages, tradeResultLayout)
{
    TTradeResult r;
    r.BillId = "B000123";
    r.Price = 1.2345;
    r.Status = 5001;
    r.Code = 30012;
    const auto bytes = r.encode();
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(std::string(bytes.data()), "B000123");
    EXPECT_EQ(bytes[7], '\0');
    double price;
    std::memcpy(&price, bytes.data() + 12, 8);
    EXPECT_EQ(price, 1.2345);
    EXPECT_EQ(static_cast<unsigned char>(bytes[20]) | static_cast<unsigned char>(bytes[21]) << 8, 5001);
    EXPECT_EQ(static_cast<unsigned char>(bytes[22]) | static_cast<unsigned char>(bytes[23]) << 8, 30012);

    TTradeResult back;
    ASSERT_TRUE(TTradeResult::parse(bytes.data(), 24, back));
    EXPECT_EQ(back.BillId, "B000123");
    EXPECT_TRUE(back.done());
    EXPECT_FALSE(TTradeResult::parse(bytes.data(), 23, back));

    // A bill number of 12 characters or more keeps its terminator.
    r.BillId = "123456789012345";
    // 15 characters are cut to 11, so byte 11 stays zero.
    EXPECT_EQ(std::string(r.encode().data()), "12345678901");
}

// 20 bytes of id, the number at byte 20, 16 password characters from byte 21, and 4 zero bytes
// make 41.
TEST(TradeMessages, passwordChangeIs41ZeroFilledBytes)
{
    TPasswordChange c{"DEMO1", 0, "90dcf1446edca2eb"};
    const auto bytes = c.encode();
    ASSERT_EQ(bytes.size(), 41u);
    EXPECT_EQ(std::string(bytes.data()), "DEMO1");
    EXPECT_EQ(bytes.substr(5, 15), std::string(15, '\0'));
    EXPECT_EQ(bytes[20], '\0');
    EXPECT_EQ(std::string(bytes.data() + 21), "90dcf1446edca2eb");
    EXPECT_EQ(bytes.substr(37), std::string(4, '\0'));
}
