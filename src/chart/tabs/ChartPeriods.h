#pragma once

#include "chart/control/TGPTypes.h"

#include <cstdint>
#include <string>

namespace zepora::chart {

// The chart's period for a bar period in minutes (wsMin30 for minutes it has no period of; 0 is the
// tick chart).
TWeekStyle PeriodStyle(int minutes);
// The code a tab shows for a period ("M30", "H1", "D1"...), empty for periods without one.
std::string PeriodCode(int minutes);
// The periods a chart can be opened in: those the bar series builds bars for from ticks.
bool IsChartPeriod(int minutes);

// A bar's start (seconds since 1970, taken as they are, with no zone shift) as the chart's "date"
// (YYYYMMDD) and "time" (hour × 100 + minute).
void BarDateTime(std::int64_t seconds, int& date, int& time);

} // namespace zepora::chart
