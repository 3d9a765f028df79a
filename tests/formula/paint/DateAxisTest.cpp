/*
 * Checks dateAxisLabels, which picks the date and time labels under a price pane. makeBars builds
 * synthetic bars for each period, layoutFor shows the newest bars at a given spacing, and each
 * label's width comes from the painter's axis font metrics. The tests require labels that fit
 * inside the pane, sit at or right of their bar's centre and keep kDateLabelGap between
 * neighbours. Intraday day starts must be marked MM-DD where a day has room. Daily bars are
 * labelled with full dates, or with months when crowded.
 */
#include "formula/paint/DateAxis.h"
#include "formula/paint/TGSPainter.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace zepora::formula::paint;

namespace {

// Bars of a product traded around the clock on weekdays, from Monday 2 January 2017 on: `minutes` apart
// (0 for one bar a trading day), or one a week or a month.
struct Series {
    // Dates are yyyymmdd and times hhmm, one entry per bar.
    std::vector<double> date, time;
};

Series makeBars(TWeekStyle period, int minutes, int count)
{
    Series s;
    // tm_year 117 is 2017. Noon keeps the date stable if mktime moves the hour for daylight
    // saving.
    std::tm day{};
    day.tm_year = 117;
    day.tm_mday = 2;
    day.tm_hour = 12;
    const bool everyDay = period != TWeekStyle::wsWeek && period != TWeekStyle::wsMonth;
    while (static_cast<int>(s.date.size()) < count) {
        // mktime normalises overflowing days and months and sets tm_wday; its return value is not
        // needed.
        std::mktime(&day);
        // For example, 2 January 2017 gives 20170102.
        const double date = (day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday;
        // Weekends are skipped only for intraday and daily bars; weekly and monthly bars step from
        // any day.
        if (!everyDay || (day.tm_wday != 0 && day.tm_wday != 6)) {
            // minutes of 0 makes the step 1440, which gives one bar at time 0. With 60, a day
            // gives the times 0, 100, ..., 2300.
            for (int m = 0; m < 1440 && static_cast<int>(s.date.size()) < count; m += minutes > 0 ? minutes : 1440) {
                s.date.push_back(date);
                s.time.push_back(m / 60 * 100 + m % 60);
            }
        }
        // Weekly steps add 7 days and monthly steps add a month, both normalised by the next
        // mktime.
        if (period == TWeekStyle::wsWeek)
            day.tm_mday += 7;
        else if (period == TWeekStyle::wsMonth)
            day.tm_mon += 1;
        else
            day.tm_mday += 1;
    }
    return s;
}

// The newest bars of a 1665-pixel plot (1920 less the board and the axis) at a spacing.
TPaneLayout layoutFor(int count, int scale)
{
    TPaneLayout l;
    l.width = 1720;
    l.height = 200;
    l.right = 55;
    l.pw = 1665;
    l.ph = 170;
    l.bottom = 18;
    l.t = scale;
    // Shows the newest bars that fit. For 15000 bars at scale 3, first is 15000 - 1665/3 = 14445;
    // when all bars fit, first is 0.
    l.first = std::max(0, count - l.pw / scale);
    l.last = count - 1;
    return l;
}

struct Case {
    TWeekStyle period;
    int minutes;
    int bars;
};

const Case kPeriods[] = {
    {TWeekStyle::wsMin1, 1, 15000},  {TWeekStyle::wsMin5, 5, 15000},  {TWeekStyle::wsMin15, 15, 15000},
    {TWeekStyle::wsMin30, 30, 15000}, {TWeekStyle::wsH1, 60, 15000},  {TWeekStyle::wsH4, 240, 6000},
    {TWeekStyle::wsDay, 0, 15000},    {TWeekStyle::wsWeek, 0, 3000},  {TWeekStyle::wsMonth, 0, 1200},
};
// Bar spacings in pixels, each run for every period in kPeriods.
const int kScales[] = {1, 2, 3, 5, 10, 20, 40, 80};

// The month-day form used for day starts, so 20170102 gives 01-02.
std::string dayText(double date)
{
    const int d = static_cast<int>(date);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2d-%.2d", d % 10000 / 100, d % 100);
    return buf;
}

} // namespace

TEST(DateAxis, labelsNeverOverlapAndDaysAreMarkedAtEveryScale)
{
    const QFontMetrics fm(TGSPainter::DateAxisFont());
    const TTextWidth width = [&fm](const std::string& t) { return fm.horizontalAdvance(QString::fromStdString(t)); };
    // The room a day label needs: the width of a sample MM-DD text plus the gap.
    const int dayWidth = width("88-88") + kDateLabelGap;
    for (const Case& c : kPeriods) {
        const Series s = makeBars(c.period, c.minutes, c.bars);
        for (int scale : kScales) {
            SCOPED_TRACE(testing::Message() << "period " << static_cast<int>(c.period) << " scale " << scale);
            const TPaneLayout l = layoutFor(c.bars, scale);
            const auto labels = dateAxisLabels(l, s.date.data(), s.time.data(), c.bars, c.period, width);
            // Every period and scale must give at least two labels.
            ASSERT_GE(labels.size(), 2u);
            for (size_t k = 0; k < labels.size(); ++k) {
                const TDateLabel& a = labels[k];
                EXPECT_EQ(a.width, width(a.text));
                EXPECT_GE(a.x, l.centre(a.bar));
                // A label starts at or right of its bar's centre and ends inside the pane width.
                EXPECT_LE(a.x + a.width, l.width);
                if (k > 0) {
                    // Consecutive labels run left to right, with at least kDateLabelGap between
                    // them.
                    EXPECT_LE(labels[k - 1].x + labels[k - 1].width + kDateLabelGap, a.x) << a.text;
                }
            }
            if (c.minutes == 0)
                continue;
            // Intraday: where a day is wide enough for its label, every day's first bar shows its date,
            // and the other labels are times of their bars.
            const bool roomForDays = 1440 / c.minutes * scale >= dayWidth;
            size_t k = 0;
            // Walks the visible bars while k follows the labels in bar order, which relies on the
            // labels being sorted by bar.
            for (int i = l.first; i <= l.last; ++i) {
                const bool dayStart = i > 0 && s.date[static_cast<size_t>(i)] != s.date[static_cast<size_t>(i - 1)];
                const bool labelled = k < labels.size() && labels[k].bar == i;
                // A day start must carry a label only when days have room and the label would end
                // before the pane edge.
                if (dayStart && roomForDays && l.x(i) + dayWidth < l.width) {
                    EXPECT_TRUE(labelled) << "no label at the day starting at bar " << i;
                    if (labelled) {
                        EXPECT_EQ(labels[k].text, dayText(s.date[static_cast<size_t>(i)]));
                    }
                } else if (labelled && !dayStart && labels[k].text.find(':') != std::string::npos) {
                    const int t = static_cast<int>(s.time[static_cast<size_t>(i)]);
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%.2d:%.2d", t / 100, t % 100);
                    EXPECT_EQ(labels[k].text, buf);
                }
                k += labelled ? 1 : 0;
            }
        }
    }
}

TEST(DateAxis, dailyBarsShowDatesAndMonthsWhenCrowded)
{
    const QFontMetrics fm(TGSPainter::DateAxisFont());
    const TTextWidth width = [&fm](const std::string& t) { return fm.horizontalAdvance(QString::fromStdString(t)); };
    // 3000 weekday bars. Daily labels need no times, so nullptr is passed for them below.
    const Series s = makeBars(TWeekStyle::wsDay, 0, 3000);
    // Wide bars: full dates.
    for (const TDateLabel& label :
         dateAxisLabels(layoutFor(3000, 20), s.date.data(), nullptr, 3000, TWeekStyle::wsDay, width)) {
        const int d = static_cast<int>(s.date[static_cast<size_t>(label.bar)]);
        char buf[16];
        // A full date is yyyy.mm.dd, so 20170102 gives 2017.01.02.
        std::snprintf(buf, sizeof buf, "%d.%.2d.%.2d", d / 10000, d % 10000 / 100, d % 100);
        EXPECT_EQ(label.text, buf);
    }
    // Crowded: months, each at the first bar of its month.
    const auto months = dateAxisLabels(layoutFor(3000, 2), s.date.data(), nullptr, 3000, TWeekStyle::wsDay, width);
    ASSERT_GE(months.size(), 4u);
    for (const TDateLabel& label : months) {
        const int d = static_cast<int>(s.date[static_cast<size_t>(label.bar)]);
        const int before = static_cast<int>(s.date[static_cast<size_t>(label.bar - 1)]);
        // Differing yyyymm between a label's bar and the bar before it shows that each label sits
        // on the first bar of a month.
        EXPECT_NE(d / 100, before / 100) << label.text;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d.%.2d", d / 10000, d % 10000 / 100);
        EXPECT_EQ(label.text, buf);
    }
}
