#include "chart/control/ChartGeometry.h"

#include <gtest/gtest.h>

using namespace zepora::chart;

TEST(PaneHeights, twiceTheUnitForThePricePaneAndTheRestToTheLast)
{
    struct Case {
        int available, n;
        std::vector<int> heights;
    };
    const Case cases[] = {
        {500, 4, {200, 100, 100, 100}},
        {500, 1, {500}},           // 2u plus the remainder: the whole height
        {503, 3, {250, 125, 128}}, // u = 125, three pixels left over
        {0, 3, {0, 0, 0}},
        {500, 11, {90, 45, 45, 45, 45, 45, 45, 45, 45, 50}}, // more than ten panes is ten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(FitPaneHeights(c.available, c.n), c.heights);
    }
}

TEST(PaneHeights, resizeScalesEveryPaneOrFitsAnew)
{
    // Scaled by 600/500 = 1.2; the shortfall below u goes to the last pane.
    EXPECT_EQ(ResizePaneHeights({200, 100, 100, 100}, 500, 600), (std::vector<int>{240, 120, 120, 120}));
    EXPECT_EQ(ResizePaneHeights({250, 125, 128}, 503, 400), (std::vector<int>{198, 99, 103}));
    // Panes the user sized keep their proportions.
    EXPECT_EQ(ResizePaneHeights({300, 200}, 500, 250), (std::vector<int>{150, 100}));
    // A first paint at height 0 left no layout: fitted anew instead of dividing by zero.
    EXPECT_EQ(ResizePaneHeights({0, 0, 0}, 0, 400), (std::vector<int>{200, 100, 100}));
}

TEST(VisibleRange, barsSpacingAndClamping)
{
    struct Case {
        const char* what;
        int width, scale, bars, leftBar;
        int visible, scaleAfter, leftAfter;
    };
    // Board of 120 shown: a 300-pixel chart leaves 180 for the panes; one right axis of 55.
    const Case cases[] = {
        {"75 pixels of bars at 7", 180, 7, 1000, 5, 10, 7, 5},
        {"fewer than 4 bars halve the spacing", 180, 20, 1000, 5, 12, 10, 5},
        {"spacing 1 is allowed", 58, 2, 1000, 5, 3, 1, 5},
        {"loading asks for the newest bars", 180, 7, 100, 101, 10, 7, 90},
        {"fewer bars than room", 180, 7, 6, 7, 10, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVisibleRange v;
        v.scale = c.scale;
        v.leftBar = c.leftBar;
        EXPECT_EQ(StepVisibleRange(v, c.width, 55, c.bars), c.visible);
        EXPECT_EQ(v.scale, c.scaleAfter);
        EXPECT_EQ(v.leftBar, c.leftAfter);
        EXPECT_EQ(v.lastWidth, c.width); // the first paint's width is the starting width
    }
}

TEST(VisibleRange, widerOrDenserKeepsTheRightEndOfTheView)
{
    TVisibleRange v;
    v.scale = 5;
    v.leftBar = 100;
    const int b = StepVisibleRange(v, 600, 55, 1000); // (600 - 55 - 50) / 5 = 99 bars: 100 … 198
    EXPECT_EQ(b, 99);
    EndVisibleRange(v);
    EXPECT_EQ(StepVisibleRange(v, 800, 55, 1000), 139);
    EXPECT_EQ(v.leftBar + 139, 100 + 99); // still ends at bar 198
    EndVisibleRange(v);
    v.scale = 10;
    EXPECT_EQ(StepVisibleRange(v, 800, 55, 1000), 69);
    EXPECT_EQ(v.leftBar + 69, 199);
    EndVisibleRange(v);
    // Following the newest bar: widening shows more history, the newest stays at the right.
    v.leftBar = 2000;
    EXPECT_EQ(StepVisibleRange(v, 800, 55, 1000), 69);
    EXPECT_EQ(v.leftBar, 931);
    EndVisibleRange(v);
    v.leftBar = 2000;
    EXPECT_EQ(StepVisibleRange(v, 1200, 55, 1000), 109);
    EXPECT_EQ(v.leftBar + 109, 1000);
}
