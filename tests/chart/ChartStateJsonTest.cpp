#include "chart/state/ChartState.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zepora::chart;

namespace {

ChartState read(const char* json)
{
    ChartState s;
    EXPECT_TRUE(ChartStateFromJson(QJsonDocument::fromJson(json).object(), s)) << json;
    return s;
}

} // namespace

// A workspace or drawings file edited by hand may hold any number where a time or a colour belongs: one
// the field cannot hold reads as the field's default instead of an undefined conversion.
TEST(ChartStateJson, numbersOutOfRangeReadAsTheDefault)
{
    struct Case {
        const char* number;
        std::int64_t time;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"1700000000", 1700000000, 1700000000u},
        {"4294967295", 4294967295, 0xFFFFFFFFu},
        {"4294967296", 4294967296, 0xC0C0C0u},
        {"-1", -1, 0xC0C0C0u},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), 0xC0C0C0u},
        {"9223372036854775808", 0, 0xC0C0C0u},
        {"1e300", 0, 0xC0C0C0u},
        {"-1e300", 0, 0xC0C0C0u},
    };
    for (const Case& c : cases) {
        const std::string n = c.number;
        const std::string json = R"({"symbol":"XAUUSD","followNewest":false,"leftBarTime":)" + n +
                                 R"(,"drawings":[{"colour":)" + n + R"(,"a":{"time":)" + n + R"(,"price":1},"b":{"time":5}}]})";
        const ChartState s = read(json.c_str());
        EXPECT_EQ(s.leftBarTime, c.time) << n;
        ASSERT_EQ(s.drawings.size(), 1u);
        EXPECT_EQ(s.drawings[0].a.time, c.time) << n;
        EXPECT_EQ(s.drawings[0].b.time, 5) << n;
        EXPECT_EQ(s.drawings[0].colour, c.colour) << n;
    }
}
