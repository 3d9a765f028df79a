#include "model/TimeShareDay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zepora::model;

namespace {

constexpr std::int64_t kMonday = 1767571200; // 2026-01-05 00:00:00 on the server clock
constexpr int kSix = 6 * 3600;
constexpr std::int64_t kDayStart = kMonday + kSix;

TChartData bar(std::int64_t time, double close, double volume = 0)
{
    TChartData b;
    b.Time = static_cast<std::int32_t>(time);
    b.Open = b.High = b.Low = b.Close = close;
    b.Volume = volume;
    return b;
}

std::int64_t minute(int m, int second = 0)
{
    return kDayStart + m * 60 + second;
}

} // namespace

TEST(TimeShareDay, theTradingDayStartsAtItsTimeOfDay)
{
    const struct {
        std::int64_t time;
        std::int64_t start;
    } cases[] = {
        {kDayStart, kDayStart},
        {kDayStart - 1, kDayStart - 86400}, // 05:59:59 belongs to the day before
        {kMonday + 86400 + kSix - 1, kDayStart},
        {kMonday + 86400 + kSix, kDayStart + 86400},
        {-1, kSix - 86400}, // before 1970 + 6 h: floored, not truncated
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeShareDay::TradingDayStart(c.time, kSix), c.start) << c.time;
}

TEST(TimeShareDay, loadTakesTheDayOfNowWithThePreviousCloseAndCarriesGaps)
{
    TimeShareDay day(kSix);
    const std::vector<TChartData> bars = {
        bar(kDayStart - 120, 9.0, 5), bar(kDayStart - 60, 10.0, 7), // yesterday: the last close is 10
        bar(minute(2), 11.0, 3), bar(minute(3), 12.0, 4), bar(minute(6), 15.0, 2), // minutes 4 and 5 missing
    };
    day.Load(bars, minute(30));
    EXPECT_EQ(day.DayStart(), kDayStart);
    EXPECT_EQ(day.PrevClose(), 10.0);
    ASSERT_EQ(day.First(), 2);
    ASSERT_EQ(day.Last(), 6);
    const double closes[] = {11, 12, 12, 12, 15};
    double sum = 0;
    for (int m = 2; m <= 6; ++m) {
        SCOPED_TRACE(m);
        sum += closes[m - 2];
        EXPECT_EQ(day.Close(m), closes[m - 2]);
        EXPECT_DOUBLE_EQ(day.Average(m), sum / (m - 1));
    }
    EXPECT_EQ(day.Ticks(3), 4);
    EXPECT_EQ(day.Ticks(4), 0);
    EXPECT_EQ(day.TotalTicks(), 9); // yesterday's volumes are not today's ticks
    EXPECT_EQ(day.MaxTicks(), 4);

    // No bar today yet: the previous close and an empty day.
    day.Load({bar(kDayStart - 60, 10.0, 7)}, minute(30));
    EXPECT_TRUE(day.Empty());
    EXPECT_EQ(day.PrevClose(), 10.0);
    EXPECT_EQ(day.TotalTicks(), 0);
    // Nothing known at all.
    day.Load({}, minute(30));
    EXPECT_TRUE(day.Empty());
    EXPECT_EQ(day.PrevClose(), TimeShareDay::kNoPrice);
    // Bars later than the clock (a server clock ahead of ours) choose the day.
    day.Load({bar(kDayStart + 86400 + 60, 20.0, 1)}, minute(30));
    EXPECT_EQ(day.DayStart(), kDayStart + 86400);
    EXPECT_EQ(day.First(), 1);
}

TEST(TimeShareDay, ticksMoveTheLastMinuteFillGapsAndStartTheNextDay)
{
    TimeShareDay day(kSix);
    day.AddTick(minute(1), 5.0); // before any load: nothing to add to
    EXPECT_TRUE(day.Empty());
    day.Load({bar(kDayStart - 60, 10.0), bar(minute(0), 10.5, 2)}, minute(0, 30));

    const struct {
        std::int64_t time;
        double price;
        int last;
        double lastClose;
        int totalTicks;
    } steps[] = {
        {minute(0, 40), 10.6, 0, 10.6, 3},  // same minute: its close and count move
        {minute(3, 5), 11.0, 3, 11.0, 4},   // minutes 1 and 2 carry 10.6
        {minute(2, 59), 99.0, 3, 11.0, 4},  // older than the last minute: left out
        {kDayStart - 5, 99.0, 3, 11.0, 4},  // before the day: left out
        {minute(3, 59), 11.2, 3, 11.2, 5},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.time - kDayStart);
        day.AddTick(s.time, s.price);
        EXPECT_EQ(day.Last(), s.last);
        EXPECT_EQ(day.Close(day.Last()), s.lastClose);
        EXPECT_EQ(day.TotalTicks(), s.totalTicks);
    }
    EXPECT_EQ(day.Close(1), 10.6);
    EXPECT_EQ(day.Close(2), 10.6);
    EXPECT_DOUBLE_EQ(day.Average(3), (10.6 * 3 + 11.2) / 4);

    // The first tick of the next trading day starts it from the last close.
    day.AddTick(kDayStart + 86400 + 125, 12.0);
    EXPECT_EQ(day.DayStart(), kDayStart + 86400);
    EXPECT_EQ(day.PrevClose(), 11.2);
    EXPECT_EQ(day.First(), 2);
    EXPECT_EQ(day.Last(), 2);
    EXPECT_EQ(day.Average(2), 12.0);
    EXPECT_EQ(day.TotalTicks(), 1);
}
