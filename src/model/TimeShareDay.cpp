/*
 * Builds one trading day minute by minute: each minute's close, a running average of the closes,
 * and its tick count. The day is filled from bars by Load and then from live ticks by AddTick. A
 * tick past the day's end starts a new day and carries the last close over as the previous close.
 */
#include "model/TimeShareDay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace zepora::model {

namespace {

constexpr std::int64_t kDaySeconds = 86400;

// Zero, negative and NaN volumes count as 0 ticks. Larger volumes are rounded and capped at half
// of INT_MAX.
int tickCount(double volume)
{
    if (!(volume > 0))
        return 0;
    return static_cast<int>(std::min(std::llround(volume), static_cast<long long>(std::numeric_limits<int>::max() / 2)));
}

} // namespace

// Worked example: with dayStart = 3600, time 3599 gives since = -1, so days = -1 and the day
// starts at -82800.
std::int64_t TimeShareDay::TradingDayStart(std::int64_t time, int dayStartSeconds)
{
    const std::int64_t since = time - dayStartSeconds;
    // Floor division: times before 1970 + the start still fall into their own day.
    const std::int64_t days = since >= 0 ? since / kDaySeconds : -((-since + kDaySeconds - 1) / kDaySeconds);
    return days * kDaySeconds + dayStartSeconds;
}

void TimeShareDay::Clear()
{
    m_loaded = false;
    startDay(0, kNoPrice);
}

void TimeShareDay::startDay(std::int64_t dayStart, double prevClose)
{
    m_dayStart = dayStart;
    m_prevClose = prevClose;
    m_first = m_last = -1;
    m_sumBeforeLast = 0;
    std::fill(m_ticks.begin(), m_ticks.end(), 0);
}

void TimeShareDay::Load(const std::vector<TChartData>& bars, std::int64_t now)
{
    // The day chosen is the one containing the later of now and the last bar.
    std::int64_t reference = now;
    if (!bars.empty())
        reference = std::max<std::int64_t>(reference, bars.back().Time);
    const std::int64_t start = TradingDayStart(reference, m_dayStartSeconds);
    // With bars sorted, prev becomes the close of the last bar before the day starts.
    double prev = kNoPrice;
    for (const TChartData& bar : bars)
        if (bar.Time < start)
            prev = bar.Close;
    startDay(start, prev);
    m_loaded = true;
    for (const TChartData& bar : bars) {
        if (bar.Time < start || bar.Time >= start + kDaySeconds)
            continue;
        const int minute = static_cast<int>((bar.Time - start) / 60);
        // Bars come sorted; one out of order is left out as a late tick would be.
        if (m_last >= 0 && minute < m_last)
            continue;
        put(minute, bar.Close, tickCount(bar.Volume));
    }
}

void TimeShareDay::AddTick(std::int64_t time, double price)
{
    // Ticks are ignored until Load has run, and a price that is not positive is ignored.
    if (!m_loaded || !(price > 0))
        return;
    if (time >= m_dayStart + kDaySeconds)
        startDay(TradingDayStart(time, m_dayStartSeconds), m_last >= 0 ? Close(m_last) : m_prevClose);
    if (time < m_dayStart)
        return;
    const int minute = static_cast<int>((time - m_dayStart) / 60);
    if (m_last >= 0 && minute < m_last)
        return;
    put(minute, price, 1);
}

// Worked example: with minute 0 closing at 10, put(2, 12) fills minutes 1 and 2 with 10 and their
// averages with 10. It then sets close[2] to 12 and the average to (20 + 12) / 3 ≈ 10.67. A
// repeated put for the same minute replaces its close and average but adds its ticks.
void TimeShareDay::put(int minute, double close, int ticks)
{
    if (m_first < 0) {
        m_first = m_last = minute;
        m_sumBeforeLast = 0;
    }
    for (; m_last < minute; ++m_last) {
        // The last minute is settled; a minute without ticks repeats its close.
        m_sumBeforeLast += m_close[static_cast<std::size_t>(m_last)];
        m_close[static_cast<std::size_t>(m_last + 1)] = m_close[static_cast<std::size_t>(m_last)];
        m_average[static_cast<std::size_t>(m_last + 1)] =
            (m_sumBeforeLast + m_close[static_cast<std::size_t>(m_last)]) / (m_last + 2 - m_first);
    }
    const auto i = static_cast<std::size_t>(minute);
    m_close[i] = close;
    m_ticks[i] += ticks;
    m_average[i] = (m_sumBeforeLast + close) / (minute - m_first + 1);
}

int TimeShareDay::Ticks(int minute) const
{
    return minute >= 0 && minute < kMinutes ? m_ticks[static_cast<std::size_t>(minute)] : 0;
}

int TimeShareDay::MaxTicks() const
{
    return *std::max_element(m_ticks.begin(), m_ticks.end());
}

int TimeShareDay::TotalTicks() const
{
    return std::accumulate(m_ticks.begin(), m_ticks.end(), 0);
}

} // namespace zepora::model
