#include "formula/paint/PaneLayout.h"

#include <algorithm>
#include <cmath>

namespace zepora::formula::paint {

namespace {
// A day of one-minute bars in the time-share chart.
constexpr int kIntradayBars = 240;
} // namespace

int toPixel(double v)
{
    constexpr double kFar = 1000000.0;
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -kFar, kFar)));
}

int TPaneLayout::x(int i) const
{
    return toPixel(t * (static_cast<double>(i) - first)) + left;
}

int TPaneLayout::centre(int i) const
{
    return x(i) + toPixel(t / 2);
}

double TPaneLayout::F() const
{
    if (t > 8)
        return t - 2;
    if (t > 2)
        return t - 1;
    return t;
}

TPaneLayout computeLayout(int width, int height, int th, const TPaneSettings& settings, bool intraday,
                          int barCount, int firstBar, double spacing)
{
    TPaneLayout l;
    l.width = width;
    l.height = height;
    l.left = settings.ShowLeft ? 55 : 0;
    l.right = settings.ShowRight ? 55 : 0;
    l.top = settings.ShowTitle ? th + 2 : (th + 2) / 2;
    l.bottom = settings.ShowDateAxis ? 18 : (th + 2) / 2;
    l.pw = std::max(0, width - l.left - l.right);
    l.ph = std::max(0, height - l.top - l.bottom);
    l.first = std::max(0, firstBar);
    l.t = spacing;
    if (intraday) {
        l.first = 0;
        if (settings.FsFull && barCount > 0)
            l.t = static_cast<double>(l.pw) / barCount;
        else
            l.t = static_cast<double>(l.pw) / kIntradayBars;
        l.last = std::min(kIntradayBars, barCount) - 1;
        return l;
    }
    // A spacing of zero or less would put every bar on one column and never end the range.
    if (!(l.t > 0))
        l.t = 1;
    l.t = std::min(l.t, 1000000.0); // wider than any bitmap; keeps bar widths within an int
    // In doubles: a spacing far below a pixel gives more positions than an int holds.
    const double count = std::trunc(l.pw / l.t);
    l.last = static_cast<int>(std::min(static_cast<double>(l.first) + count, static_cast<double>(barCount))) - 1;
    return l;
}

} // namespace zepora::formula::paint
