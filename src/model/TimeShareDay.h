#pragma once

#include "model/TChartData.h"

#include <cstdint>
#include <vector>

namespace zepora::model {

// The minutes of one trading day for the time-share view: the close of every minute from the day's first
// traded minute to its last (a minute without ticks carries the price before it), the running mean of
// those closes, the ticks counted per minute and the close before the day. Times are seconds since 1970 on
// the data's (server) clock, as bars and ticks carry them; a trading day runs 24 hours from its start
// time of day.
class TimeShareDay {
public:
    static constexpr int kMinutes = 1440;
    static constexpr double kNoPrice = -10000000.0;

    explicit TimeShareDay(int dayStartSeconds = 6 * 3600) : m_dayStartSeconds(dayStartSeconds) {}

    // Seconds after midnight at which a trading day begins; takes effect with the next Load.
    void SetDayStartSeconds(int seconds) { m_dayStartSeconds = seconds; }
    int DayStartSeconds() const { return m_dayStartSeconds; }
    // The start of the trading day that holds `time`.
    static std::int64_t TradingDayStart(std::int64_t time, int dayStartSeconds);

    // Starts over from one-minute bars, oldest first: the day shown is the trading day of `now`, or of the
    // last bar when that is later; its minutes take the bars' closes and volumes (the data server's tick
    // counts), the previous close is the close of the last bar before the day.
    void Load(const std::vector<TChartData>& bars, std::int64_t now);
    void Clear();
    bool Loaded() const { return m_loaded; }

    // A live tick (after Load). A tick of a later trading day starts that day, the last close becoming
    // its previous close. A tick older than the last traded minute or than the day is left out, as the
    // bar series leaves it out.
    void AddTick(std::int64_t time, double price);

    std::int64_t DayStart() const { return m_dayStart; }
    std::int64_t MinuteTime(int minute) const { return m_dayStart + minute * 60; }
    // kNoPrice when no bar before the day was known.
    double PrevClose() const { return m_prevClose; }
    bool Empty() const { return m_first < 0; }
    // The first and last traded minutes of the day (index from its start), -1 while none.
    int First() const { return m_first; }
    int Last() const { return m_last; }
    // Valid for First() <= minute <= Last().
    double Close(int minute) const { return m_close[static_cast<std::size_t>(minute)]; }
    double Average(int minute) const { return m_average[static_cast<std::size_t>(minute)]; }
    // Any minute of the day (0 outside the traded ones).
    int Ticks(int minute) const;
    int MaxTicks() const;
    int TotalTicks() const;

private:
    void startDay(std::int64_t dayStart, double prevClose);
    // The minute's close and ticks; a minute past the last one fills the gap at the last close first.
    void put(int minute, double close, int ticks);

    int m_dayStartSeconds;
    bool m_loaded = false;
    std::int64_t m_dayStart = 0;
    double m_prevClose = kNoPrice;
    int m_first = -1;
    int m_last = -1;
    double m_sumBeforeLast = 0; // closes of the minutes First() … Last() − 1
    std::vector<double> m_close = std::vector<double>(kMinutes, 0.0);
    std::vector<double> m_average = std::vector<double>(kMinutes, 0.0);
    std::vector<int> m_ticks = std::vector<int>(kMinutes, 0);
};

} // namespace zepora::model
