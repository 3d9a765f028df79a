/*
 * Maps a bar period in minutes to the chart's period style, its tab code and whether a chart may
 * open in it. All three come from one table searched by find. Minutes not in the table give
 * wsMin30, an empty code and false. BarDateTime turns bar start seconds into the chart's date and
 * time numbers.
 */
#include "chart/tabs/ChartPeriods.h"

namespace zepora::chart {

namespace {

struct Period {
    int minutes;
    TWeekStyle style;
    const char* code;
    bool barRules; // the bar series opens and closes bars for it
};

// 10 and 120 minutes have codes but no bar rules: every tick would open a bar of its own.
constexpr Period kPeriods[] = {
    {1, TWeekStyle::wsMin1, "M1", true},      {5, TWeekStyle::wsMin5, "M5", true},
    {10, TWeekStyle::wsMin10, "M10", false},  {15, TWeekStyle::wsMin15, "M15", true},
    {30, TWeekStyle::wsMin30, "M30", true},   {60, TWeekStyle::wsH1, "H1", true},
    {120, TWeekStyle::wsMin30, "H2", false},  {240, TWeekStyle::wsH4, "H4", true},
    {1440, TWeekStyle::wsDay, "D1", true},    {10080, TWeekStyle::wsWeek, "W1", true},
    {43200, TWeekStyle::wsMonth, "MN", true}, {0, TWeekStyle::wsFenBi, "", false},
};

const Period* find(int minutes)
{
    for (const Period& p : kPeriods)
        if (p.minutes == minutes)
            return &p;
    return nullptr;
}

} // namespace

TWeekStyle PeriodStyle(int minutes)
{
    const Period* p = find(minutes);
    // 120 minutes also gives wsMin30, because its row carries that style.
    return p ? p->style : TWeekStyle::wsMin30;
}

std::string PeriodCode(int minutes)
{
    const Period* p = find(minutes);
    return p ? p->code : "";
}

bool IsChartPeriod(int minutes)
{
    const Period* p = find(minutes);
    return p && p->barRules;
}

void BarDateTime(std::int64_t seconds, int& date, int& time)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // C++ division truncates toward zero, so a time before 1970 needs this step. Example: -1
    // second becomes days -1 and rest 86399, which gives 19691231 and 2359.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date of a day count since 1970-01-01 (proleptic Gregorian calendar).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // Example: 90061 seconds are day 1 with 3661 seconds left, which gives date 19700102 and time
    // 101 (01:01).
    date = static_cast<int>(year * 10000 + month * 100 + day);
    time = static_cast<int>(rest / 3600 * 100 + rest / 60 % 60);
}

} // namespace zepora::chart
