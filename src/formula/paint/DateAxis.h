#pragma once

#include "formula/paint/PaneLayout.h"
#include "formula/paint/PaneSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace zepora::formula::paint {

// A label of the date axis: the bar it stands under and the box of its text (left edge, width).
struct TDateLabel {
    int bar = 0;
    int x = 0;
    int width = 0;
    std::string text;
    // A day (intraday periods), month or year begins at this bar; these win over the others for room.
    bool major = false;
};

// The pixel width of a label's text in the axis font.
using TTextWidth = std::function<int(const std::string&)>;

// Pixels kept free between two labels.
constexpr int kDateLabelGap = 8;

// Which visible bars of a pane get a label and what it says. Labels stand where a unit of time begins
// (a day, 30 minutes, a month, ...), the unit being the finest whose labels keep kDateLabelGap apart on
// average at this spacing; intraday periods write the time ("14:30") and the date ("12-13") at the first
// bar of a day, daily and longer periods the date ("2026.12.13"), the month ("2026.12") or the year.
// Where irregular bars still bring two labels too close, the later one goes (a day's first before a
// time). No two boxes overlap and none runs past the pane's right edge. `date` holds yyyymmdd, `time`
// hhmm (may be null); both hold `count` bars.
std::vector<TDateLabel> dateAxisLabels(const TPaneLayout& layout, const double* date, const double* time, int count,
                                       TWeekStyle period, const TTextWidth& width);

} // namespace zepora::formula::paint
