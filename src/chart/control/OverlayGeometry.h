#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <cstddef>
#include <vector>

namespace zepora::chart {

// What a price line on the price pane stands for; the chart only draws and drags it.
enum class OverlayKind { Position, Pending, StopLoss, TakeProfit, Alert };

// One price level laid over the price pane: drawn across the plot with its label at the right edge
// of the plot. A level outside the visible value range is drawn as an arrow at the top or bottom edge;
// it never widens the range.
struct OverlayLine {
    int id = 0; // the owner's, unique among the lines of a chart
    OverlayKind kind = OverlayKind::Position;
    double price = 0;
    QColor colour;
    Qt::PenStyle dash = Qt::SolidLine;
    QString label;
    bool draggable = false;
    bool closable = false; // a × on the label
    bool pending = false;  // a request about it is out: drawn faded
    bool bell = false;     // a bell before the label's text (a price alert)
};

// The price pane's plot in pixels of the control and the value range shown there.
struct OverlayPlot {
    int left = 0, top = 0, right = 0, bottom = 0;
    double max = 0, min = 0;
    bool valid() const { return right > left && bottom > top && max > min; }
};

int RowOfLevel(const OverlayPlot& plot, double price);
double LevelOfRow(const OverlayPlot& plot, int y);

// Where a line's label goes: the line's row (clamped to the plot for an arrow), whether it is off the
// range (-1 above, +1 below, 0 inside), the label box and the × box inside it (empty when none).
struct PlacedLabel {
    std::size_t line = 0;
    int row = 0;
    int edge = 0;
    QRect box;
    QRect closeBox;
};

// Labels are right-aligned inside the plot and stacked so that no two overlap: each wants to sit
// centred on its row (an off-range label next to its arrow), is pushed down below the one above it,
// and the stack is pushed back up when it leaves the plot at the bottom. `widths` holds each line's
// label width, `height` the labels' height.
inline constexpr int kLabelGap = 1;
inline constexpr int kArrowSize = 7;
inline constexpr int kCloseBoxWidth = 14;
std::vector<PlacedLabel> PlaceLabels(const OverlayPlot& plot, const std::vector<OverlayLine>& lines,
                                     const std::vector<int>& widths, int height);

// What a point of the control touches: a × box, a draggable line (its row within `tolerance`, or its
// label), or nothing. The label of a line above another wins.
struct OverlayHit {
    enum class What { None, Line, Close } what = What::None;
    std::size_t line = 0;
};
OverlayHit HitOverlay(const std::vector<PlacedLabel>& placed, const std::vector<OverlayLine>& lines,
                      const OverlayPlot& plot, QPoint at, int tolerance = 3);

} // namespace zepora::chart
