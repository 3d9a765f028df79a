/*
 * Chooses the date-axis labels of a pane in two passes. The first pass picks the finest step of
 * kLadder that the bar period allows and whose estimated label count fits the visible span. The
 * second pass walks the visible bars and makes a label wherever the step's bucket changes. Bars
 * are decoded into Stamps, and bucket turns a stamp and a step into an integer key. Placer keeps
 * the result sorted by x and refuses crowded labels. Major labels are offered before minor ones,
 * so they win room.
 */
#include "formula/paint/DateAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zepora::formula::paint {

namespace {

enum class Unit { Minute, Day, Month, Year };

struct Step {
    Unit unit;
    int n;
};

// From the finest to the coarsest; minute steps divide a day, day steps count from the first of a month.
constexpr Step kLadder[] = {
    {Unit::Minute, 1},   {Unit::Minute, 2},   {Unit::Minute, 5},   {Unit::Minute, 10}, {Unit::Minute, 15},
    {Unit::Minute, 30},  {Unit::Minute, 60},  {Unit::Minute, 120}, {Unit::Minute, 180}, {Unit::Minute, 240},
    {Unit::Minute, 360}, {Unit::Minute, 720}, {Unit::Day, 1},      {Unit::Day, 2},      {Unit::Day, 5},
    {Unit::Day, 10},     {Unit::Day, 15},     {Unit::Month, 1},    {Unit::Month, 2},    {Unit::Month, 3},
    {Unit::Month, 6},    {Unit::Year, 1},     {Unit::Year, 2},     {Unit::Year, 5},     {Unit::Year, 10},
    {Unit::Year, 20},    {Unit::Year, 50},    {Unit::Year, 100},
};

struct Stamp {
    int year = 0, month = 0, day = 0;
    int minute = 0; // of the day
};

// Minutes a bar spans; 0 for daily and longer periods, which have no time of day.
int periodMinutes(TWeekStyle period)
{
    switch (period) {
    case TWeekStyle::wsMin1: return 1;
    case TWeekStyle::wsMin5: return 5;
    case TWeekStyle::wsMin10: return 10;
    case TWeekStyle::wsMin15: return 15;
    case TWeekStyle::wsMin30: return 30;
    case TWeekStyle::wsH1: return 60;
    case TWeekStyle::wsH4: return 240;
    case TWeekStyle::wsDay:
    case TWeekStyle::wsWeek:
    case TWeekStyle::wsMonth: return 0;
    default: return 1; // ticks and the unnamed period: as fine as it gets
    }
}

// Minute steps must be whole multiples of the bar length. On 15-minute bars, steps 1, 2, 5 and 10
// are skipped while 15, 30, 60 and longer pass. Daily and longer bars have 0 minutes, so every
// minute step is skipped. Monthly bars also skip day steps.
bool usable(const Step& s, TWeekStyle period)
{
    const int minutes = periodMinutes(period);
    switch (s.unit) {
    case Unit::Minute: return minutes > 0 && s.n % minutes == 0;
    case Unit::Day: return period != TWeekStyle::wsMonth;
    default: return true;
    }
}

// Gives each stamp an integer key that changes exactly where a new unit of the step begins. A
// month gets 32 day slots, so days of different months never share a key.
long long bucket(const Stamp& s, const Step& step)
{
    const long long month = s.year * 12LL + s.month - 1;
    switch (step.unit) {
    // Example: 14:37 is minute 877, which with n = 30 falls in slot 29, the half hour from 14:30.
    case Unit::Minute: return (month * 32 + s.day) * 1440 + s.minute / step.n;
    // Counts from the first of the month: with n = 5, days 1–5 give 0 and days 6–10 give 1.
    case Unit::Day: return month * 32 + (s.day - 1) / step.n;
    case Unit::Month: return s.year * 12LL + (s.month - 1) / step.n;
    // With n = 10, 2026 gives 202, so a new unit begins at years divisible by n.
    default: return s.year / step.n;
    }
}

bool sameDay(const Stamp& a, const Stamp& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// What a label of the unit at its widest needs, for the estimate.
std::string sample(Unit unit, bool intraday)
{
    switch (unit) {
    case Unit::Minute: return "88:88";
    case Unit::Day: return intraday ? "88-88" : "8888.88.88";
    case Unit::Month: return "8888.88";
    default: return "8888";
    }
}

std::string labelText(const Stamp& s, Unit unit, bool dayStart, bool intraday)
{
    char buf[32];
    // At the first bar of a day, a minute step shows the month and day instead of the time. A day
    // step shows mm-dd on intraday bars and the full date otherwise.
    if (unit == Unit::Minute && !dayStart)
        std::snprintf(buf, sizeof buf, "%.2d:%.2d", s.minute / 60, s.minute % 60);
    else if (unit == Unit::Minute || (unit == Unit::Day && intraday))
        std::snprintf(buf, sizeof buf, "%.2d-%.2d", s.month, s.day);
    else if (unit == Unit::Day)
        std::snprintf(buf, sizeof buf, "%d.%.2d.%.2d", s.year, s.month, s.day);
    else if (unit == Unit::Month)
        std::snprintf(buf, sizeof buf, "%d.%.2d", s.year, s.month);
    else
        std::snprintf(buf, sizeof buf, "%d", s.year);
    return buf;
}

// The stamps of bars first - 1 … last (the bar before the view decides whether the first starts a unit).
std::vector<Stamp> stamps(const double* date, const double* time, int from, int to)
{
    std::vector<Stamp> out;
    out.reserve(static_cast<size_t>(to - from + 1));
    for (int i = from; i <= to; ++i) {
        // Example: date 20261213 gives 2026, 12, 13, and time 1430 gives minute 14 × 60 + 30 =
        // 870. A null time array puts every bar at minute 0.
        const int d = static_cast<int>(std::trunc(date[i]));
        const int t = time ? static_cast<int>(std::trunc(time[i])) : 0;
        out.push_back({d / 10000, d % 10000 / 100, d % 100, t / 100 * 60 + t % 100});
    }
    return out;
}

// Places labels left to right where they keep their distance from every label placed before.
class Placer {
public:
    // m_out refers to the caller's result, which stays sorted by x because each label is inserted
    // at its lower_bound position.
    Placer(int right, std::vector<TDateLabel>& out)
        : m_right(right), m_out(out)
    {
    }
    void place(TDateLabel label)
    {
        // A label that would run past the right edge is dropped.
        if (label.x + label.width > m_right)
            return;
        const auto at = std::lower_bound(m_out.begin(), m_out.end(), label.x,
                                         [](const TDateLabel& l, int x) { return l.x < x; });
        // Checks the neighbours on both sides. Example: with a label at x 100 and width 30, a new
        // one at x 130 is refused, since 100 + 30 + 8 > 130.
        if (at != m_out.end() && label.x + label.width + kDateLabelGap > at->x)
            return;
        if (at != m_out.begin() && std::prev(at)->x + std::prev(at)->width + kDateLabelGap > label.x)
            return;
        m_out.insert(at, std::move(label));
    }

private:
    int m_right;
    std::vector<TDateLabel>& m_out;
};

} // namespace

std::vector<TDateLabel> dateAxisLabels(const TPaneLayout& l, const double* date, const double* time, int count,
                                       TWeekStyle period, const TTextWidth& width)
{
    std::vector<TDateLabel> out;
    // A view reaching past the data is cut at the last bar; an empty or negative view, or no
    // dates, gives no labels.
    const int last = std::min(l.last, count - 1);
    if (!date || l.first > last || l.first < 0)
        return out;
    // Starting one bar early lets at(l.first - 1) exist, so the first visible bar is compared with
    // the bar before it.
    const int from = std::max(0, l.first - 1);
    const std::vector<Stamp> s = stamps(date, time, from, last);
    auto at = [&s, from](int i) -> const Stamp& { return s[static_cast<size_t>(i - from)]; };
    // Bar 0 always starts a unit.
    auto starts = [&](int i, const Step& step) { return i == 0 || bucket(at(i), step) != bucket(at(i - 1), step); };
    const bool intraday = periodMinutes(period) > 0;
    // The visible width is the bar count times l.t.
    const double span = (last - l.first + 1) * l.t;

    // If no step fits, the coarsest one is used.
    Step chosen = kLadder[std::size(kLadder) - 1];
    for (const Step& step : kLadder) {
        if (!usable(step, period))
            continue;
        const double need = width(sample(step.unit, intraday)) + kDateLabelGap;
        int changes = 0;
        // Stops counting once the labels already exceed the room. Example: with span 600 and need
        // 48, twelve starts fit and the thirteenth ends the loop.
        for (int i = l.first; i <= last && changes * need <= span; ++i)
            changes += starts(i, step) ? 1 : 0;
        if (changes * need <= span) {
            chosen = step;
            break;
        }
    }
    // Minor labels wait until every major one is placed.
    std::vector<TDateLabel> minor;
    Placer placer(l.width, out);
    for (int i = l.first; i <= last; ++i) {
        if (!starts(i, chosen))
            continue;
        const bool dayStart = i == 0 || !sameDay(at(i), at(i - 1));
        TDateLabel label;
        label.bar = i;
        label.x = l.centre(i) + 2;
        label.text = labelText(at(i), chosen.unit, dayStart, intraday);
        label.width = width(label.text);
        // A label is major at a new day for minute steps, a new month for day steps and a new year
        // for month steps; year labels are never major.
        switch (chosen.unit) {
        case Unit::Minute: label.major = dayStart; break;
        case Unit::Day: label.major = i == 0 || at(i).month != at(i - 1).month; break;
        case Unit::Month: label.major = i == 0 || at(i).year != at(i - 1).year; break;
        case Unit::Year: break;
        }
        if (label.major)
            placer.place(std::move(label));
        else
            minor.push_back(std::move(label));
    }
    // Minor labels are placed in bar order; each is refused where it would crowd one already
    // placed.
    for (TDateLabel& label : minor)
        placer.place(std::move(label));
    return out;
}

} // namespace zepora::formula::paint
