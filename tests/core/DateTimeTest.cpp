#include "core/DateTimeUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zepora::core;

TEST(DateTime, encodeDecodeAroundKnownDays)
{
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1970, 1, 1), kUnixEpochDays);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 2, 29, 12), 36585.5);
    const DateTimeParts p = DecodeDateTime(EncodeDateTime(2024, 12, 31, 23, 59, 58, 250));
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.day, 31);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 58);
    EXPECT_EQ(p.msec, 250);
    // before the zero date the day counts down and the time of day is the fraction's size
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25);
    const DateTimeParts early = DecodeDateTime(EncodeDateTime(1899, 12, 28, 18, 30));
    EXPECT_EQ(early.day, 28);
    EXPECT_EQ(early.hour, 18);
    EXPECT_EQ(early.minute, 30);
    // a hair below midnight rounds into the next day instead of showing 24:00
    const DateTimeParts q = DecodeDateTime(EncodeDateTime(2024, 1, 1) - 1e-9);
    EXPECT_EQ(q.day, 1);
    EXPECT_EQ(q.hour, 0);
}

TEST(DateTime, picturesAndSeparators)
{
    const double t = EncodeDateTime(2009, 3, 7, 8, 5, 9);
    struct Case {
        const char* pattern;
        char sep;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy.mm.dd hh:nn", '/', "2009.03.07 08:05"},
        {"yyyy/mm/dd hh:nn:ss", '-', "2009-03-07 08:05:09"},
        {"yy/m/d h:n:s", '.', "09.3.7 8:5:9"},
        {"hh:mm", '/', "08:05"}, // minutes after an hour
        {"mm/dd/yyyy", '/', "03/07/2009"},
        {"'Date' yyyy", '/', "Date 2009"},
        {"hh:mm am/pm", '/', "08:05 am"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, t, c.sep), c.text) << c.pattern;
    EXPECT_EQ(FormatDateTime("h:nn AM/PM", EncodeDateTime(2009, 3, 7, 12, 30)), "12:30 PM");
    EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeDateTime(2009, 3, 7, 0, 1)), "12:01 am");
    EXPECT_EQ(FormatDateTime("hh:nn", EncodeDateTime(2009, 3, 7, 23, 1)), "23:01");
}

TEST(DateTime, sepFormsHandleZeroAndTimeOnlyValues)
{
    const double t = EncodeDateTime(2009, 3, 7, 8, 5, 9);
    EXPECT_EQ(FormatDateTimeSep("yyyy/mm/dd hh:nn", '.', 0), "");
    EXPECT_EQ(FormatDateTimeSep("yyyy/mm/dd hh:nn", '.', 0.5 + 1.0 / 86400), "12:00:01");
    EXPECT_EQ(FormatDateTimeSepHm("yyyy/mm/dd hh:nn", '.', 0.5 + 1.0 / 86400), "12:00");
    EXPECT_EQ(FormatDateTimeSep("yyyy/mm/dd hh:nn", '.', t), "2009.03.07 08:05");
    EXPECT_EQ(FormatUnixTimeSep("yyyy/mm/dd hh:nn:ss", '-', 1700000000), "2023-11-14 22:13:20");
    // garbage from a damaged record shows as the zero date instead of overflowing
    for (double bad : {1e300, -1e300, std::nan(""), HUGE_VAL})
        EXPECT_EQ(FormatDateTime("yyyy.mm.dd hh:nn", bad), "1899.12.30 00:00");
}

TEST(DateTime, zonesAndClock)
{
    EXPECT_DOUBLE_EQ(ShiftHours(8, 0, 1.5), 1.5 - 8.0 / 24);
    EXPECT_DOUBLE_EQ(ShiftHours(-5, -5, 2.0), 2.0);
    const int offset = LocalUtcOffset();
    EXPECT_GE(offset, -12);
    EXPECT_LE(offset, 14);
    // UnixNow is local seconds: within a few seconds of the UTC clock moved by the zone's offset
    const auto local = UnixNow();
    const auto utc = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_LE(std::llabs(local - utc - offset * 3600), 3600 + 5);
    EXPECT_NEAR(NowDateTime(), UnixToDateTime(local), 10.0 / 86400);
}
