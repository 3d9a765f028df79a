/*
 * Computes the arithmetic for a chart's layout: how pane heights are split and scaled when the
 * chart's height changes, and which bars the horizontal view shows. StepVisibleRange keeps state
 * in TVisibleRange between paints, and it relies on EndVisibleRange being called after each paint.
 */
#include "chart/control/ChartGeometry.h"

#include <algorithm>
#include <numeric>

namespace zepora::chart {

std::vector<int> FitPaneHeights(int available, int n)
{
    // The pane count is clamped to 1–10, so n = 0 still yields one pane.
    n = std::clamp(n, 1, 10);
    available = std::max(0, available);
    // Example: 601 pixels and 3 panes give u = 150, heights 300, 150, 150; the last pane gets the
    // 1 pixel left over, ending at 151.
    const int u = available / (n + 1);
    std::vector<int> heights(static_cast<size_t>(n), u);
    heights[0] = 2 * u;
    const int sum = std::accumulate(heights.begin(), heights.end(), 0);
    if (sum < available)
        heights.back() += available - sum;
    return heights;
}

std::vector<int> ResizePaneHeights(const std::vector<int>& old, int oldLayout, int available)
{
    const int n = static_cast<int>(old.size());
    // A first paint at height 0 leaves no layout to scale from.
    if (n == 0 || oldLayout <= 0)
        return FitPaneHeights(available, n);
    // Example: heights {300, 150, 150} going from 600 to 700 pixels scale by 7/6 to 350, 175, 175.
    // The shortfall is 0, so those heights are kept.
    const double r = static_cast<double>(std::max(0, available)) / oldLayout;
    std::vector<int> heights;
    for (int h : old)
        heights.push_back(static_cast<int>(r * h));
    const int sum = std::accumulate(heights.begin(), heights.end(), 0);
    const int u = std::max(0, available) / (n + 1);
    const int shortfall = available - sum;
    // Truncation can lose a few pixels, and the last pane absorbs them. A negative shortfall, or
    // one of a whole u or more, means the old heights did not fit the old layout, so they are
    // fitted anew.
    if (shortfall < 0 || shortfall >= u)
        return FitPaneHeights(available, n);
    heights.back() += shortfall;
    return heights;
}

int VisibleBarCount(int width, int axes, int scale, int gap)
{
    return scale > 0 ? std::max(0, width - axes - gap) / scale : 0;
}

int StepVisibleRange(TVisibleRange& v, int width, int axes, int barCount)
{
    int b = VisibleBarCount(width, axes, v.scale, v.gap);
    // When fewer than 4 bars fit, the spacing is halved once (to at least 1) and the bars are
    // recounted without the right gap.
    if (b < 4) {
        v.scale = std::max(v.scale / 2, 1);
        b = std::max(0, width - axes) / v.scale;
    }
    // A leftBar at or past the bar count means "follow the newest bars"; such a view is not
    // shifted below.
    const bool newest = v.leftBar >= barCount;
    if (v.lastWidth == 0) {
        v.lastWidth = width;
        v.lastScale = v.scale;
    }
    if (width != v.lastWidth || v.scale != v.lastScale) {
        // The right end of the view stays where it was, counted as the last paint counted its bars.
        if (!newest)
            v.leftBar = v.lastLeftBar + VisibleBarCount(v.lastWidth, axes, v.lastScale, v.gap) - b;
        v.lastWidth = width;
        v.lastScale = v.scale;
    }
    // The view cannot run past the newest bar. With fewer bars than fit, it starts at bar 0.
    if (barCount < b + v.leftBar)
        v.leftBar = std::max(0, barCount - b);
    if (v.leftBar < 0)
        v.leftBar = 0;
    return b;
}

} // namespace zepora::chart
