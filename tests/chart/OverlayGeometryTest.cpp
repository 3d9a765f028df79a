// Where price lines and their labels go on the price pane: stacking, arrows for levels off the range,
// and what a point touches.
#include "chart/control/OverlayGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zepora::chart;

namespace {

// 100 pixels for the prices 10 … 20: ten pixels a unit, price 20 at row 0.
const OverlayPlot kPlot{0, 0, 300, 100, 20, 10};

// Lines get ids from 1 in the order of `prices`, and all of them are draggable; `closable` applies
// to every line.
std::vector<OverlayLine> linesAt(const std::vector<double>& prices, bool closable = false)
{
    std::vector<OverlayLine> lines;
    int id = 1;
    for (double p : prices) {
        OverlayLine l;
        l.id = id++;
        l.price = p;
        l.draggable = true;
        l.closable = closable;
        lines.push_back(l);
    }
    return lines;
}

std::vector<int> tops(const std::vector<PlacedLabel>& placed)
{
    std::vector<int> t;
    // Only each label box's top row is collected, which is enough to check the stacking.
    for (const PlacedLabel& l : placed) t.push_back(l.box.top());
    return t;
}

} // namespace

TEST(OverlayLabels, stackWithoutOverlapAndStayInsideThePlot)
{
    struct Case {
        const char* what;
        std::vector<double> prices;
        std::vector<int> tops; // in the lines' order; labels are 10 high with a 1-pixel gap
        std::vector<int> edges;
    };
    // Traced on kPlot: price 18 sits on row 20, so its 10-high label's top is 15; 14.9 sits on row
    // 51 but is pushed to 45 + 10 + 1 = 56; price 10 on row 100 is pushed back up, so the last top
    // is 90 and its bottom is 99.
    const Case cases[] = {
        {"apart: each centred on its row", {18, 12}, {15, 75}, {0, 0}},
        {"close: the lower pushed down", {15, 14.9}, {45, 56}, {0, 0}},
        {"equal: in the owner's order", {15, 15, 15}, {45, 56, 67}, {0, 0, 0}},
        {"at the bottom: pushed back up", {10.2, 10.1, 10}, {68, 79, 90}, {0, 0, 0}},
        {"above the range: by the top arrow", {25}, {8}, {-1}},
        {"below the range: by the bottom arrow", {5}, {82}, {1}},
        {"two above: stacked under the arrow", {30, 25}, {8, 19}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = linesAt(c.prices);
        // Every label here is 60 wide and 10 high.
        const auto placed = PlaceLabels(kPlot, lines, std::vector<int>(lines.size(), 60), 10);
        EXPECT_EQ(tops(placed), c.tops);
        std::vector<int> edges;
        for (const PlacedLabel& l : placed) edges.push_back(l.edge);
        EXPECT_EQ(edges, c.edges);
        for (const PlacedLabel& l : placed) {
            EXPECT_GE(l.box.top(), kPlot.top);
            EXPECT_LE(l.box.bottom(), kPlot.bottom);
            // With kPlot.right at 300, each label ends at column 297.
            EXPECT_EQ(l.box.right(), kPlot.right - 3); // right-aligned left of the value axis
        }
    }
}

// Twelve labels at 11 pixels each need 131 rows, more than the 100 there are; only neighbouring
// boxes are checked, so the stack may run past the plot.
TEST(OverlayLabels, moreLabelsThanRoomNeverOverlapAfterTheFirst)
{
    // Twelve labels of 10 pixels do not fit in 100: the stack keeps its order and spacing from the top.
    const auto lines = linesAt(std::vector<double>(12, 15.0));
    const auto placed = PlaceLabels(kPlot, lines, std::vector<int>(12, 40), 10);
    for (std::size_t i = 1; i < placed.size(); ++i)
        EXPECT_FALSE(placed[i].box.intersects(placed[i - 1].box)) << i;
}

TEST(OverlayLabels, anOffRangeLevelNeverMovesTheRange)
{
    const auto lines = linesAt({1000});
    // A level at 1000, far above the range, is placed at the top row, and the mapping below still
    // uses the plot's own 10 to 20 range.
    const auto placed = PlaceLabels(kPlot, lines, {40}, 10);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].row, kPlot.top);
    // Price 15 is 5 units under the top price of 20, so it maps to row 50, and LevelOfRow maps
    // that row back to 15.
    EXPECT_EQ(RowOfLevel(kPlot, 15), 50);
    EXPECT_DOUBLE_EQ(LevelOfRow(kPlot, 50), 15);
}

TEST(OverlayHitTest, closeBoxLineLabelAndNothing)
{
    auto lines = linesAt({18, 12}, true);
    // The second line can no longer be dragged but can still be closed, which the cases below
    // check separately.
    lines[1].draggable = false;
    const auto placed = PlaceLabels(kPlot, lines, {60, 60}, 10);
    const QRect close = placed[0].closeBox;
    ASSERT_FALSE(close.isEmpty());
    EXPECT_EQ(close.right(), placed[0].box.right());
    struct Case {
        const char* what;
        QPoint at;
        OverlayHit::What what_;
        std::size_t line;
    };
    const Case cases[] = {
        {"the x", close.center(), OverlayHit::What::Close, 0},
        {"on the line", {50, 20}, OverlayHit::What::Line, 0},
        {"three pixels off", {50, 23}, OverlayHit::What::Line, 0},
        {"four pixels off", {50, 24}, OverlayHit::What::None, 0},
        {"the label", {placed[0].box.left() + 2, 20}, OverlayHit::What::Line, 0},
        {"a line that cannot be dragged", {50, 80}, OverlayHit::What::None, 0},
        {"its x still closes", placed[1].closeBox.center(), OverlayHit::What::Close, 1},
        {"left of the plot", {-5, 20}, OverlayHit::What::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OverlayHit hit = HitOverlay(placed, lines, kPlot, c.at);
        EXPECT_EQ(hit.what, c.what_);
        if (hit.what != OverlayHit::What::None) {
            // The line index means something only when something was hit.
            EXPECT_EQ(hit.line, c.line);
        }
    }
    // An arrow for a level off the range has no line to take.
    const auto off = linesAt({25});
    const auto offPlaced = PlaceLabels(kPlot, off, {60}, 10);
    // The arrow of an off-range level sits near row 0, yet a point there hits nothing.
    EXPECT_EQ(HitOverlay(offPlaced, off, kPlot, {50, 0}).what, OverlayHit::What::None);
}
