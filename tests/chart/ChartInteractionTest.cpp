// Working the chart with mouse and keys: regions, drags, keys, the drawing tools and their objects,
// selecting and deleting drawings.
#include "chart/ChartFixture.h"
#include "chart/control/TGP.h"
#include "chart/dialogs/TAddStr.h"
#include "formula/paint/LineGeometry.h"

#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <functional>

using namespace zepora;
using chart::TGP;
using chart::TWeiStyle;
using test::Chart;
namespace paint = formula::paint;

namespace {

// A single move between press and release, so a drag handler sees the whole distance in one step.
void drag(TGP* gp, QPoint from, QPoint to)
{
    QTest::mousePress(gp, Qt::LeftButton, {}, from);
    QTest::mouseMove(gp, to);
    QTest::mouseRelease(gp, Qt::LeftButton, {}, to);
}

std::vector<int> heights(TGP* gp)
{
    std::vector<int> h;
    for (int i = 0; i < gp->TechWindows(); ++i)
        h.push_back(gp->PaneHeight(i));
    return h;
}

void wheel(TGP* gp, int delta)
{
    const QPointF at(100, 100);
    // An angle delta of 120 is one wheel notch. The event is sent straight to the control, so no
    // focus or mouse position is needed.
    QWheelEvent e(at, gp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(gp, &e);
}

} // namespace

TEST(ChartInteraction, hitTestRegionsAndCursorShapes)
{
    Chart c(800, 500);
    c.gp->SetShowBoard(true);
    c.load(200);
    c.gp->Image();
    const int split = c.gp->BoardSplit();
    const int sep = c.gp->PaneTop(2);
    // The panes end at 800 - 200 - 2 = 598, their plots 55 pixels before (the right axis).
    const struct {
        QPoint at;
        TWeiStyle region;
        int pane;
        Qt::CursorShape shape;
    } cases[] = {
        {{700, 10}, TWeiStyle::wsInfo, -1, Qt::ArrowCursor},
        {{700, split + 5}, TWeiStyle::wsFenJia, -1, Qt::ArrowCursor},
        {{700, 495}, TWeiStyle::wsBTab, -1, Qt::ArrowCursor},
        {{599, 100}, TWeiStyle::wsBSize, -1, Qt::SplitHCursor},
        {{100, 490}, TWeiStyle::wsTab, -1, Qt::ArrowCursor},
        {{100, 20}, TWeiStyle::wsGS1, 0, Qt::ArrowCursor},
        {{10, sep + 10}, TWeiStyle::wsGS3, 2, Qt::ArrowCursor},
        {{100, sep}, TWeiStyle::wsKSize, -1, Qt::SplitVCursor},
        {{100, sep - 1}, TWeiStyle::wsKSize, -1, Qt::SplitVCursor},
        {{30, sep}, TWeiStyle::wsNone, -1, Qt::ArrowCursor}, // separators start after the left axis
        {{560, 100}, TWeiStyle::wsNone, -1, Qt::ArrowCursor}, // the right axis
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.at.x() << "," << k.at.y());
        EXPECT_EQ(c.gp->HitTest(k.at.x(), k.at.y()), k.region);
        EXPECT_EQ(c.gp->WeiStyle(), k.region);
        EXPECT_EQ(c.gp->HitPane(), k.pane);
        EXPECT_EQ(c.gp->cursor().shape(), k.shape);
    }
    // One pane is everything but the edge of the board and the bottom strip.
    c.gp->SetTechWindows(1);
    EXPECT_EQ(c.gp->HitTest(700, 10), TWeiStyle::wsGS1);
    EXPECT_EQ(c.gp->HitPane(), 0);
    EXPECT_EQ(c.gp->HitTest(599, 100), TWeiStyle::wsBSize);
    EXPECT_EQ(c.gp->HitTest(100, 490), TWeiStyle::wsTab);
}

TEST(ChartInteraction, boardEdgeDragsBetween150AndFourFifths)
{
    for (int panes : {2, 1}) {
        Chart c(800, 500);
        c.gp->SetShowBoard(true);
        c.gp->SetTechWindows(panes);
        c.load(200);
        const struct {
            int x;
            int width;
        } cases[] = {{500, 300}, {649, 151}, {650, 200}, {161, 639}, {160, 200}, {780, 200}};
        for (const auto& k : cases) {
            c.gp->SetBoradWidth(200);
            c.gp->Image();
            drag(c.gp, QPoint(599, 100), QPoint(k.x, 100));
            EXPECT_EQ(c.gp->Props().BoradWidth, k.width) << panes << " panes, to x " << k.x;
        }
    }
}

// Each case starts from the heights the previous case left. A drag that would leave either pane
// exactly 20 pixels high is refused, while 21 pixels is allowed. Pane 2 never changes.
TEST(ChartInteraction, separatorDragKeepsBothPanesAbove20Pixels)
{
    Chart c(800, 500);
    c.load(200);
    c.gp->Image();
    const std::vector<int> start = heights(c.gp);
    // Each drag by d from the separator under pane 0, given the heights h0 and h1 before it.
    const struct {
        const char* what;
        std::function<int(int h0, int h1)> d;
        bool moves;
    } cases[] = {
        {"down 10", [](int, int) { return 10; }, true},
        {"pane 1 left 20 high", [](int, int h1) { return h1 - 20; }, false},
        {"pane 1 left 21 high", [](int, int h1) { return h1 - 21; }, true},
        {"pane 0 left 20 high", [](int h0, int) { return 20 - h0; }, false},
        {"pane 0 left 21 high", [](int h0, int) { return 21 - h0; }, true},
    };
    for (const auto& k : cases) {
        const std::vector<int> before = heights(c.gp);
        const int d = k.d(before[0], before[1]);
        const int y = c.gp->PaneTop(1);
        drag(c.gp, QPoint(200, y), QPoint(200, y + d));
        std::vector<int> expected = before;
        if (k.moves) {
            expected[0] += d;
            expected[1] -= d;
        }
        EXPECT_EQ(heights(c.gp), expected) << k.what;
    }
    EXPECT_EQ(heights(c.gp)[2], start[2]);
}

TEST(ChartInteraction, dragScrollsOneBarAPixelAndNotPastTheOldest)
{
    Chart c(800, 500);
    // At scale 1 one pixel is one bar, so a 30-pixel drag to the right shows 30 older bars and a
    // 10-pixel drag back shows 10 newer ones. Two 600-pixel drags overshoot the start, and LeftBar
    // stops at 0.
    c.gp->SetScale(1);
    c.load(1000);
    c.gp->Image();
    const int newest = c.gp->LeftBar();
    ASSERT_GT(newest, 100);
    drag(c.gp, QPoint(300, 100), QPoint(330, 100)); // to the right: older bars
    EXPECT_EQ(c.gp->LeftBar(), newest - 30);
    drag(c.gp, QPoint(300, 100), QPoint(290, 100));
    EXPECT_EQ(c.gp->LeftBar(), newest - 20);
    drag(c.gp, QPoint(100, 100), QPoint(700, 100));
    drag(c.gp, QPoint(100, 100), QPoint(700, 100));
    EXPECT_EQ(c.gp->LeftBar(), 0);
}

TEST(ChartInteraction, leftAndRightKeysAtBothEnds)
{
    Chart c(800, 500);
    c.gp->SetShowHint(true);
    c.gp->SetScale(4);
    c.load(300);
    c.gp->Image();
    const int view = c.gp->VisibleBars();
    ASSERT_LT(view, 300);
    // 320 presses are more than the 300 bars there are. The crosshair stops at bar 0 and the view
    // scrolls with it; pressing Right stops at bar 299, with bar 299 shown.
    for (int i = 0; i < 320; ++i)
        QTest::keyClick(c.gp, Qt::Key_Left);
    c.gp->Image();
    EXPECT_EQ(c.gp->CursorBar(), 0);
    EXPECT_EQ(c.gp->LeftBar(), 0);
    for (int i = 0; i < 320; ++i)
        QTest::keyClick(c.gp, Qt::Key_Right);
    c.gp->Image();
    EXPECT_EQ(c.gp->CursorBar(), 299);
    EXPECT_EQ(c.lastVisible(), 299);
    // Without the hint flag the keys are not the chart's.
    c.gp->SetShowHint(false);
    QTest::keyClick(c.gp, Qt::Key_Left);
    c.gp->Image();
    EXPECT_EQ(c.gp->CursorBar(), 299);
}

TEST(ChartInteraction, altDigitsSetThePaneCount)
{
    Chart c(800, 500);
    c.load(100);
    const struct {
        Qt::Key key;
        int panes;
    } cases[] = {{Qt::Key_5, 5}, {Qt::Key_0, 10}, {Qt::Key_1, 1}, {Qt::Key_9, 9}, {Qt::Key_2, 2}};
    for (const auto& k : cases) {
        QTest::keyClick(c.gp, k.key, Qt::AltModifier);
        EXPECT_EQ(c.gp->TechWindows(), k.panes);
    }
    QTest::keyClick(c.gp, Qt::Key_7); // no Alt: not a pane count
    EXPECT_EQ(c.gp->TechWindows(), 2);
}

TEST(ChartInteraction, doubleClickTogglesTheCrosshairOverThePricePane)
{
    Chart c(800, 500);
    c.gp->SetShowBoard(true);
    c.load(100);
    c.gp->Image();
    std::vector<TWeiStyle> clicks;
    // ONGPDBClick fires on every double click, with the region under the mouse, even when the
    // crosshair does not toggle: five clicks give five regions. Only a double click over the price
    // pane with the hint flag set toggles the crosshair.
    c.gp->ONGPDBClick = [&](TGP&, TWeiStyle ws) { clicks.push_back(ws); };
    QTest::mouseDClick(c.gp, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_FALSE(c.gp->Props().ShowCursor); // needs the hint flag
    c.gp->SetShowHint(true);
    QTest::mouseDClick(c.gp, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_TRUE(c.gp->Props().ShowCursor);
    QTest::mouseDClick(c.gp, Qt::LeftButton, {}, QPoint(700, 20)); // the board
    EXPECT_TRUE(c.gp->Props().ShowCursor);
    QTest::mouseDClick(c.gp, Qt::LeftButton, {}, QPoint(100, c.gp->PaneTop(1) + 20)); // another pane
    EXPECT_TRUE(c.gp->Props().ShowCursor);
    QTest::mouseDClick(c.gp, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_FALSE(c.gp->Props().ShowCursor);
    EXPECT_EQ(clicks, (std::vector<TWeiStyle>{TWeiStyle::wsGS1, TWeiStyle::wsGS1, TWeiStyle::wsInfo,
                                              TWeiStyle::wsGS2, TWeiStyle::wsGS1}));
}

TEST(ChartInteraction, wheelNotchesZoomAndTouchpadStepsAddUp)
{
    Chart c(800, 500);
    c.load(100);
    int up = 0, down = 0;
    c.gp->ONMouseWheelUp = [&](TGP&) { ++up; };
    c.gp->ONMouseWheelDown = [&](TGP&) { ++down; };
    const int scale = c.gp->Scale();
    // 120 is one notch and doubles the scale. Three steps of -40 add up to one notch down. A lone
    // -60 is less than a notch and changes nothing. The callbacks count zoom steps, not events.
    wheel(c.gp, 120);
    EXPECT_EQ(c.gp->Scale(), scale * 2);
    for (int i = 0; i < 3; ++i)
        wheel(c.gp, -40);
    EXPECT_EQ(c.gp->Scale(), scale);
    wheel(c.gp, -60);
    EXPECT_EQ(c.gp->Scale(), scale);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 1);
}

// Each tool: press on the price pane, drag, release. The object holds both points as bars and prices of
// the pane, its third point unused, and paints the shapes its preview showed during the drag.
TEST(ChartInteraction, eachToolLeavesTheObjectItsPreviewShowed)
{
    Chart c(800, 500);
    c.gp->SetShowBoard(true);
    c.load(300);
    c.gp->Image();
    const paint::TGSPainter& painter = c.gp->Painter(0);
    // Both points lie in the price pane, with p2 to the right of p1 and higher up.
    const QPoint p1(200, 120), p2(330, 60);
    for (int kind : {paint::tkTrendLine, paint::tkArc, paint::tkGoldenSection, paint::tkPercentage,
                     paint::tkSpeedResistance, paint::tkGannAngles}) {
        SCOPED_TRACE(kind);
        c.gp->ClearLines();
        c.gp->StartDrawing(kind, QColor(192, 192, 192));
        QTest::mousePress(c.gp, Qt::LeftButton, {}, p1);
        EXPECT_EQ(c.gp->Tool().PointCount, 1);
        EXPECT_EQ(QWidget::mouseGrabber(), c.gp);
        QTest::mouseMove(c.gp, p2);
        const paint::TLineShapes preview = c.gp->PreviewShapes();
        EXPECT_FALSE(preview.empty());
        c.gp->Image();
        QTest::mouseRelease(c.gp, Qt::LeftButton, {}, p2);
        EXPECT_FALSE(c.gp->Tool().Drawing);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        ASSERT_EQ(painter.Lines.size(), 1u);
        const paint::XXLine& line = painter.Lines[0];
        const paint::TPlotFrame f = painter.Frame();
        EXPECT_EQ(line.kind, kind);
        // 192, 192, 192 gives 0xC0C0C0 whatever the byte order.
        EXPECT_EQ(line.colour, 0xC0C0C0u);
        EXPECT_EQ(line.penWidth, 1);
        EXPECT_EQ(line.pointCount, 0);
        // The bar is LeftBar plus the pixel offset from the plot's left edge, divided by Scale
        // with integer division. The price is linear in the row, with f.max at f.top and f.min at
        // f.bottom.
        EXPECT_EQ(line.bar1, c.gp->LeftBar() + (p1.x() - f.left) / c.gp->Scale());
        EXPECT_EQ(line.bar2, c.gp->LeftBar() + (p2.x() - f.left) / c.gp->Scale());
        EXPECT_FLOAT_EQ(line.value1, f.max - (p1.y() - f.top) * (f.max - f.min) / (f.bottom - f.top));
        EXPECT_FLOAT_EQ(line.value2, paint::PriceOfRow(f, p2.y()));
        EXPECT_FALSE(line.HasPoint3());
        // The painted shapes must equal the preview taken during the drag.
        EXPECT_EQ(painter.ShapesOf(line), preview);
    }
    // A press off the price pane leaves the tool armed without a point; Esc disarms it.
    c.gp->StartDrawing(paint::tkTrendLine, QColor());
    EXPECT_EQ(c.gp->Tool().ToolColor, c.gp->Props().LineColor);
    // A click on pane 1 makes pane 1 active but gives the tool no point.
    QTest::mouseClick(c.gp, Qt::LeftButton, {}, QPoint(100, c.gp->PaneTop(1) + 20));
    EXPECT_TRUE(c.gp->Tool().Drawing);
    EXPECT_EQ(c.gp->Tool().PointCount, 0);
    EXPECT_EQ(c.gp->ActivePane(), 1);
    QTest::mousePress(c.gp, Qt::LeftButton, {}, p1);
    // Esc during a press both disarms the tool and releases the mouse grab, so the release that
    // follows adds nothing. The one line left is from the last tool in the loop.
    QTest::keyClick(c.gp, Qt::Key_Escape);
    EXPECT_FALSE(c.gp->Tool().Drawing);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mouseRelease(c.gp, Qt::LeftButton, {}, p2);
    EXPECT_EQ(painter.Lines.size(), 1u);
}

TEST(ChartInteraction, theTextToolPlacesTextOnlyWhenGiven)
{
    Chart c(800, 500);
    c.load(300);
    c.gp->Image();
    const struct {
        bool ok;
        const char* text;
        bool placed;
    } cases[] = {{false, "abc", false}, {true, "", false}, {true, "  ", false}, {true, "涨", true}};
    for (const auto& k : cases) {
        c.gp->ClearLines();
        c.gp->OnAskText = [&](chart::TToolText& t) {
            t.Text = core::Utf8ToGbk(k.text);
            t.Colour = QColor(255, 0, 0);
            t.FontSize = 14;
            return k.ok;
        };
        c.gp->StartDrawing(paint::tkText, QColor(192, 192, 192));
        drag(c.gp, QPoint(200, 100), QPoint(200, 100));
        EXPECT_FALSE(c.gp->Tool().Drawing);
        ASSERT_EQ(c.gp->Painter(0).Lines.size(), k.placed ? 1u : 0u) << k.text;
        if (!k.placed)
            continue;
        const paint::XXLine& line = c.gp->Painter(0).Lines[0];
        EXPECT_EQ(line.kind, 24);
        EXPECT_EQ(line.text, core::Utf8ToGbk("涨"));
        EXPECT_EQ(line.fontSize, 14);
        // QColor(255, 0, 0) is stored as 0x0000FF because the stored colour holds its bytes as
        // BGR.
        EXPECT_EQ(line.colour, 0x0000FFu); // red as BGR
    }
    // The dialog reads its size from a spin box and offers the last values.
    chart::TAddStr dialog(nullptr, nullptr);
    // A size of 0 shows as 8. A size of 200 set in the spin box comes back clamped to its maximum.
    dialog.SetValues({core::Utf8ToGbk("价"), QColor(0, 128, 0), 0});
    EXPECT_EQ(dialog.edSize->value(), 8);
    dialog.Memo1->setPlainText(QString::fromUtf8("高点"));
    dialog.edSize->setValue(200);
    const chart::TToolText t = dialog.Values();
    EXPECT_EQ(t.Text, core::Utf8ToGbk("高点"));
    EXPECT_EQ(t.FontSize, dialog.edSize->maximum());
    EXPECT_EQ(t.Colour, QColor(0, 128, 0));
}

TEST(ChartInteraction, aClickSelectsADrawingAndDeleteRemovesIt)
{
    Chart c(800, 500);
    c.load(300);
    c.gp->Image();
    c.gp->StartDrawing(paint::tkTrendLine, QColor(192, 192, 192));
    drag(c.gp, QPoint(150, 150), QPoint(350, 50));
    c.gp->StartDrawing(paint::tkGoldenSection, QColor(192, 192, 192));
    drag(c.gp, QPoint(100, 160), QPoint(300, 130));
    ASSERT_EQ(c.gp->Painter(0).Lines.size(), 2u);
    c.gp->Image();
    const paint::TLineSegment trend = c.gp->Painter(0).ShapesOf(c.gp->Painter(0).Lines[0]).segments.at(0);
    // A point of the trend line clear of the golden section's levels (rows 81 to 160).
    const QPoint onTrend = trend.a + (trend.b - trend.a) * (60.0 - trend.a.y()) / (trend.b.y() - trend.a.y());

    // With nothing selected, Delete removes nothing.
    QTest::keyClick(c.gp, Qt::Key_Delete); // nothing selected
    EXPECT_EQ(c.gp->Painter(0).Lines.size(), 2u);
    QTest::mouseMove(c.gp, onTrend);
    EXPECT_EQ(c.gp->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(c.gp, Qt::LeftButton, {}, onTrend);
    EXPECT_EQ(c.gp->SelectedPane(), 0);
    EXPECT_EQ(c.gp->SelectedLine(), 0);
    // A click on an empty spot clears the selection to -1.
    QTest::mouseClick(c.gp, Qt::LeftButton, {}, QPoint(120, c.gp->PaneHeight(0) - 30)); // nothing there
    EXPECT_EQ(c.gp->SelectedLine(), -1);
    // The click lands on the row of the golden section's second price, at x 250, and selects that
    // drawing.
    QTest::mouseClick(c.gp, Qt::LeftButton, {}, QPoint(250, c.gp->Painter(0).AnchorPixel(0, c.gp->Painter(0).Lines[1].value2).y()));
    EXPECT_EQ(c.gp->SelectedLine(), 1);
    QTest::keyClick(c.gp, Qt::Key_Delete);
    ASSERT_EQ(c.gp->Painter(0).Lines.size(), 1u);
    EXPECT_EQ(c.gp->Painter(0).Lines[0].kind, paint::tkTrendLine);
    EXPECT_EQ(c.gp->SelectedLine(), -1);
    // With nothing selected, DeleteSelectedLine returns false.
    EXPECT_FALSE(c.gp->DeleteSelectedLine());
}

// The time-share view over a day of minutes: F5 in and out, its regions, and the keys and gestures of the
// bar chart that do nothing there.
TEST(ChartInteraction, theTimeShareViewTakesF5AndIgnoresTheBarChartsGestures)
{
    Chart c(800, 500);
    c.gp->SetShowBoard(true);
    c.gp->SetShowHint(true);
    c.load(200);
    int switched = 0;
    c.gp->OnViewChanged = [&](TGP&) { ++switched; };
    const std::int64_t start = 1767571200 + 6 * 3600;
    std::vector<model::TChartData> bars;
    // Sixty bars, one every two minutes over 120 minutes, so every odd minute is a gap. The day is
    // loaded as of 200 minutes after its start.
    for (int m = 0; m < 120; m += 2) {
        model::TChartData b;
        b.Time = static_cast<std::int32_t>(start + m * 60);
        b.Close = 100 + m % 7;
        b.Volume = 3;
        bars.push_back(b);
    }
    QTest::keyClick(c.gp, Qt::Key_F5);
    ASSERT_TRUE(c.gp->Props().ShowFs);
    EXPECT_EQ(switched, 1);
    model::TimeShareDay& day = c.gp->TimeShare();
    day.Load(bars, start + 200 * 60);
    c.gp->Image();
    const chart::TimeSharePainter& painter = c.gp->TimeSharePaint();
    const QPoint onPrices(painter.ColumnOf(50), painter.PricePlot().center().y());
    const QPoint onTicks(painter.ColumnOf(50), painter.TicksPlot().center().y());
    EXPECT_EQ(c.gp->HitTest(onPrices.x(), onPrices.y()), TWeiStyle::wsFS);
    EXPECT_EQ(c.gp->HitTest(onTicks.x(), onTicks.y()), TWeiStyle::wsVol);

    const int scale = c.gp->Scale();
    const int leftBar = c.gp->LeftBar();
    // Each of these gestures would move the bar chart, but in the time-share view it must leave
    // the scale, LeftBar and the crosshair unchanged.
    const std::function<void()> gestures[] = {
        [&] { QTest::keyClick(c.gp, Qt::Key_Up); },
        [&] { QTest::keyClick(c.gp, Qt::Key_Down); },
        [&] { QTest::keyClick(c.gp, Qt::Key_Left); },
        [&] { QTest::keyClick(c.gp, Qt::Key_Right); },
        [&] { QTest::mouseDClick(c.gp, Qt::LeftButton, {}, onPrices); },
        [&] { drag(c.gp, onPrices, onPrices + QPoint(40, 0)); },
        [&] { c.gp->ZoomIn(); },
    };
    for (std::size_t i = 0; i < std::size(gestures); ++i) {
        gestures[i]();
        EXPECT_EQ(c.gp->Scale(), scale) << i;
        EXPECT_EQ(c.gp->LeftBar(), leftBar) << i;
        EXPECT_FALSE(c.gp->Props().ShowCursor) << i;
    }
    // The board reads the minute under the mouse; a gap minute carries the price before it.
    QTest::mouseMove(c.gp, QPoint(painter.ColumnOf(51), onPrices.y()));
    // Minute 51 is a gap, so its close is minute 50's.
    EXPECT_EQ(c.gp->TimeShareMinute(), painter.MinuteAt(painter.ColumnOf(51)));
    EXPECT_NEAR(c.gp->TimeShareMinute(), 51, 3); // several minutes share a pixel
    EXPECT_EQ(day.Close(51), day.Close(50));
    QTest::mouseMove(c.gp, QPoint(painter.ColumnOf(300), onPrices.y()));
    EXPECT_EQ(c.gp->TimeShareMinute(), -1); // later than the day's last minute
    // With a button held the board follows too (the view does not scroll instead).
    const QRect board(c.gp->PanesWidth(), 0, c.gp->Props().BoradWidth, c.gp->height());
    // With the button held down, moving the mouse must still change the board's pixels.
    QTest::mousePress(c.gp, Qt::LeftButton, {}, onPrices);
    const QImage before = c.gp->Image().copy(board);
    QTest::mouseMove(c.gp, QPoint(painter.ColumnOf(100), onPrices.y()));
    EXPECT_NE(c.gp->Image().copy(board), before);
    QTest::mouseRelease(c.gp, Qt::LeftButton, {}, QPoint(painter.ColumnOf(100), onPrices.y()));

    QTest::keyClick(c.gp, Qt::Key_F5);
    EXPECT_FALSE(c.gp->Props().ShowFs);
    EXPECT_EQ(switched, 2);
    // Back in the bar chart Esc takes the crosshair away (after an armed tool).
    QTest::keyClick(c.gp, Qt::Key_Left);
    EXPECT_TRUE(c.gp->Props().ShowCursor);
    EXPECT_EQ(switched, 3);
    QTest::keyClick(c.gp, Qt::Key_Escape);
    EXPECT_FALSE(c.gp->Props().ShowCursor);
    EXPECT_EQ(switched, 4);
}
