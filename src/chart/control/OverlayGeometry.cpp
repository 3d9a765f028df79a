/*
 * Maps prices to screen rows and back within a chart's plot area. It places the price labels of
 * overlay lines along the plot's right edge so they do not overlap. It decides which close box,
 * label or line a mouse point hits. PlaceLabels produces the label boxes that HitOverlay tests
 * against the same lines vector.
 */
#include "chart/control/OverlayGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zepora::chart {

int RowOfLevel(const OverlayPlot& plot, double price)
{
    // An invalid plot has no scale, so every price maps to the bottom row and every row to the
    // minimum price.
    if (!plot.valid()) return plot.bottom;
    const double scale = (plot.bottom - plot.top) / (plot.max - plot.min);
    // Example: top 0, bottom 100, min 1.0, max 2.0; the price 1.5 maps to row 50.
    return static_cast<int>(std::lround(plot.bottom - (price - plot.min) * scale));
}

double LevelOfRow(const OverlayPlot& plot, int y)
{
    if (!plot.valid()) return plot.min;
    return plot.min + (plot.bottom - y) * (plot.max - plot.min) / (plot.bottom - plot.top);
}

namespace {

// The row a label wants its top at.
int wantedTop(const PlacedLabel& l, const OverlayPlot& plot, int height)
{
    // A label for a level above the range is pinned just below the top arrow; one below the range
    // is pinned just above the bottom arrow; others are centred on their row.
    if (l.edge < 0) return plot.top + kArrowSize + 1;
    if (l.edge > 0) return plot.bottom - kArrowSize - 1 - height;
    return l.row - height / 2;
}

} // namespace

std::vector<PlacedLabel> PlaceLabels(const OverlayPlot& plot, const std::vector<OverlayLine>& lines,
                                     const std::vector<int>& widths, int height)
{
    std::vector<PlacedLabel> placed(lines.size());
    // With an invalid plot, no labels are placed at all.
    if (!plot.valid()) return {};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        PlacedLabel& l = placed[i];
        l.line = i;
        const double price = lines[i].price;
        // An edge of -1 marks a level above max and 1 marks one below min; such levels get an
        // arrow row instead of a line row.
        l.edge = price > plot.max ? -1 : price < plot.min ? 1 : 0;
        l.row = l.edge < 0 ? plot.top : l.edge > 0 ? plot.bottom : RowOfLevel(plot, price);
    }
    // Top to bottom by the row wanted; equal rows keep the owner's order.
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return wantedTop(placed[a], plot, height) < wantedTop(placed[b], plot, height);
    });
    std::vector<int> tops(order.size());
    int floor = plot.top;
    // The downward pass pushes each label below the one before it, plus the gap.
    for (std::size_t k = 0; k < order.size(); ++k) {
        tops[k] = std::max(wantedTop(placed[order[k]], plot, height), floor);
        floor = tops[k] + height + kLabelGap;
    }
    int ceiling = plot.bottom - height;
    // The upward pass keeps labels inside the plot's bottom and pushes earlier labels up. Too many
    // labels for the height can end above plot.top.
    for (std::size_t k = order.size(); k-- > 0;) {
        tops[k] = std::min(tops[k], ceiling);
        ceiling = tops[k] - height - kLabelGap;
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        PlacedLabel& l = placed[order[k]];
        // A negative text width counts as 0; a closable line adds room for its close box at the
        // right end.
        const int width = std::max(0, widths[l.line]) + (lines[l.line].closable ? kCloseBoxWidth : 0);
        l.box = QRect(plot.right - 2 - width, tops[k], width, height);
        if (lines[l.line].closable)
            l.closeBox = QRect(l.box.right() - kCloseBoxWidth + 1, l.box.top(), kCloseBoxWidth, height);
    }
    return placed;
}

OverlayHit HitOverlay(const std::vector<PlacedLabel>& placed, const std::vector<OverlayLine>& lines,
                      const OverlayPlot& plot, QPoint at, int tolerance)
{
    for (const PlacedLabel& l : placed) {
        // Close boxes and labels are tested first, in placement order. A label counts only for a
        // draggable line whose level is in range.
        if (!l.closeBox.isEmpty() && l.closeBox.contains(at)) return {OverlayHit::What::Close, l.line};
        if (l.box.contains(at) && lines[l.line].draggable && l.edge == 0) return {OverlayHit::What::Line, l.line};
    }
    // A point outside the plot's columns hits no line.
    if (at.x() < plot.left || at.x() > plot.right) return {};
    // The nearest draggable line within the tolerance; off-range levels have no line to take.
    OverlayHit best;
    // Starting at tolerance + 1 lets only distances up to the tolerance win; on equal distances,
    // the first label wins.
    int bestDistance = tolerance + 1;
    for (const PlacedLabel& l : placed) {
        const int d = std::abs(at.y() - l.row);
        if (l.edge == 0 && lines[l.line].draggable && d < bestDistance) {
            bestDistance = d;
            best = {OverlayHit::What::Line, l.line};
        }
    }
    // A default OverlayHit means nothing was hit.
    return best;
}

} // namespace zepora::chart
