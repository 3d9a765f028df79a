// Price lines over a chart's price pane: one drag is at most one signal, Esc and a click send none, a
// line that goes while dragged ends the drag, an armed drawing tool wins, and lines change no pane.
#include "chart/ChartFixture.h"
#include "chart/control/PriceOverlay.h"
#include "chart/control/TGP.h"

#include <QTest>

#include <cmath>
#include <functional>

using namespace zepora;
using chart::OverlayLine;
using test::Chart;

namespace {

// A loaded chart with one red line, id 7, at price 100 that can be dragged and closed; prices have
// 2 digits with a point of 0.01, and both signals are recorded.
struct Overlaid : Chart {
    Overlaid()
    {
        load(200);
        gp->Render();
        OverlayLine l;
        l.id = 7;
        l.price = 100;
        l.colour = Qt::red;
        l.label = QStringLiteral("#7");
        l.draggable = l.closable = true;
        overlay().Digits = 2;
        overlay().Point = 0.01;
        overlay().SetLines({l});
        overlay().OnDragFinished = [this](const OverlayLine& line, double price) { finished.push_back({line.id, price}); };
        overlay().OnCloseClicked = [this](const OverlayLine& line) { closed.push_back(line.id); };
    }
    chart::PriceOverlay& overlay() { return gp->Overlay(); }
    // Column 100 inside the price plot, on the row where `price` is drawn.
    QPoint at(double price) const { return {100, chart::RowOfLevel(gp->PricePlot(), price)}; }
    std::vector<std::pair<int, double>> finished;
    std::vector<int> closed;
};

} // namespace

TEST(PriceOverlay, aDragEndsInOneSignalWithTheLevelRounded)
{
    Overlaid c;
    const QPoint from = c.at(100), to = c.at(104);
    const int leftBar = c.gp->LeftBar();
    QTest::mousePress(c.gp, Qt::LeftButton, {}, from);
    QTest::mouseMove(c.gp, to);
    EXPECT_TRUE(c.overlay().Dragging());
    // Rows are whole pixels, so the price under the mouse is only near 104.
    EXPECT_NEAR(c.overlay().DragPrice(), 104, 0.2);
    QTest::mouseRelease(c.gp, Qt::LeftButton, {}, to);
    ASSERT_EQ(c.finished.size(), 1u);
    EXPECT_EQ(c.finished[0].first, 7);
    EXPECT_NEAR(c.finished[0].second, 104, 0.2);
    // The signalled price is already rounded to two decimals, matching Digits = 2.
    EXPECT_DOUBLE_EQ(c.finished[0].second, std::round(c.finished[0].second * 100) / 100);
    EXPECT_FALSE(c.overlay().Dragging());
    // The chart did not scroll under the drag.
    EXPECT_EQ(c.gp->LeftBar(), leftBar);
}

TEST(PriceOverlay, escAClickAndAVanishedLineSendNothing)
{
    struct Case {
        const char* what;
        std::function<void(Overlaid&)> between; // after the press and a move
    };
    const Case cases[] = {
        {"Esc", [](Overlaid& c) { QTest::keyClick(c.gp, Qt::Key_Escape); }},
        {"the line's bill went", [](Overlaid& c) { c.overlay().SetLines({}); }},
        {"lines hidden", [](Overlaid& c) { c.overlay().SetVisible(false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Overlaid c;
        QTest::mousePress(c.gp, Qt::LeftButton, {}, c.at(100));
        QTest::mouseMove(c.gp, c.at(103));
        // Runs in the middle of a drag; each case must end the drag before the release arrives.
        k.between(c);
        EXPECT_FALSE(c.overlay().Dragging());
        QTest::mouseRelease(c.gp, Qt::LeftButton, {}, c.at(103));
        EXPECT_TRUE(c.finished.empty());
    }
    Overlaid click;
    // A press and release at the same point, with no move between, sends no drag signal.
    QTest::mouseClick(click.gp, Qt::LeftButton, {}, click.at(100));
    EXPECT_TRUE(click.finished.empty());
}

TEST(PriceOverlay, theCloseBoxAndAnArmedToolAndAReadOnlyChart)
{
    Overlaid c;
    const QFontMetrics metrics(formula::paint::TGSPainter::PaneFont());
    // The layout is taken with the pane font so the close box has the same geometry the widget
    // uses.
    const auto placed = c.overlay().Layout(metrics);
    ASSERT_EQ(placed.size(), 1u);
    QTest::mouseClick(c.gp, Qt::LeftButton, {}, placed[0].closeBox.center());
    EXPECT_EQ(c.closed, std::vector<int>{7});

    // With a drawing tool armed, a press on the line starts no drag even though it hits the line.
    c.gp->StartDrawing(formula::paint::tkTrendLine, QColor());
    QTest::mousePress(c.gp, Qt::LeftButton, {}, c.at(100));
    EXPECT_FALSE(c.overlay().Dragging());
    QTest::mouseMove(c.gp, c.at(103));
    EXPECT_FALSE(c.overlay().Dragging());
    QTest::mouseRelease(c.gp, Qt::LeftButton, {}, c.at(103));
    EXPECT_TRUE(c.finished.empty());
    c.gp->CancelDrawing();

    // With the overlay not interactive, neither the close box nor a drag has any effect, so
    // `closed` keeps only the earlier 7.
    c.overlay().SetInteractive(false);
    QTest::mouseClick(c.gp, Qt::LeftButton, {}, placed[0].closeBox.center());
    QTest::mousePress(c.gp, Qt::LeftButton, {}, c.at(100));
    QTest::mouseMove(c.gp, c.at(103));
    QTest::mouseRelease(c.gp, Qt::LeftButton, {}, c.at(103));
    EXPECT_EQ(c.closed.size(), 1u);
    EXPECT_TRUE(c.finished.empty());
}

TEST(PriceOverlay, changingTheLinesRepaintsNoPane)
{
    Overlaid c;
    // The chart settles first so the cached pane picture is not replaced by a pending repaint.
    c.settle();
    const QImage before = c.gp->Image();
    auto lines = c.overlay().Lines();
    lines[0].label = QStringLiteral("#7 +12.00");
    c.overlay().SetLines(lines);
    // The picture of the panes is the one cached; the overlay is painted over it on screen.
    EXPECT_EQ(c.gp->Image().cacheKey(), before.cacheKey());
    const QImage shown = c.gp->grab().toImage();
    const int row = chart::RowOfLevel(c.gp->PricePlot(), 100);
    // The red line shows on the grabbed screen 10 pixels into the plot at price 100's row, though
    // the cached picture was not redrawn.
    EXPECT_EQ(shown.pixelColor(c.gp->PricePlot().left + 10, row), QColor(Qt::red));
}
