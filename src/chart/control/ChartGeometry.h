#pragma once

#include <vector>

namespace zepora::chart {

// Pane heights of a chart of `n` shown panes in `available` pixels: with u = available div (n + 1) the
// first pane gets 2u, the others u, and the last shown pane takes what is left over.
std::vector<int> FitPaneHeights(int available, int n);

// The heights after the chart's height changed from `oldLayout` to `available`: every pane scaled by the
// same factor, the shortfall (when below u) going to the last pane; otherwise, or without a usable old
// layout, the heights are fitted anew.
std::vector<int> ResizePaneHeights(const std::vector<int>& old, int oldLayout, int available);

// Room kept free right of the newest bar while the chart is indented (the default).
inline constexpr int kRightGap = 50;

// The horizontal view of a chart: which bar is leftmost and how far apart bars are, with what the last
// paint used so that a change of width or spacing keeps the right end of the view in place.
struct TVisibleRange {
    int leftBar = 0;
    int scale = 5;
    int lastWidth = 0; // 0 until the first paint, whose width is the starting width
    int lastScale = 5;
    int lastLeftBar = 0;
    int gap = kRightGap; // room kept free right of the newest bar (0 with the indent off)
};

// Bars that fit a plot of `width` pixels less the axes (`axes` = left + right axis width).
int VisibleBarCount(int width, int axes, int scale, int gap = kRightGap);

// Brings the view up to date for a paint of `width` pixels over `barCount` bars; returns the number of
// visible bars. A leftBar at or beyond the bar count asks for the newest bars and is clamped here.
int StepVisibleRange(TVisibleRange& view, int width, int axes, int barCount);

// Called at the end of a paint.
inline void EndVisibleRange(TVisibleRange& view) { view.lastLeftBar = view.leftBar; }

} // namespace zepora::chart
