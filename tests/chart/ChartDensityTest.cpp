// The chart on a high-density screen.
#include "ChartFixture.h"

#include <QPixmap>

using namespace zepora;
using namespace zepora::test;

// Run a second time with QT_SCALE_FACTOR=2 (its own ctest entry): the image has the screen's pixels and
// a line one pixel wide stays one device pixel wide; at ratio 1 nothing changes.
TEST(ChartDensity, imageAtTheScreensPixelRatioWithLinesOneDevicePixelWide)
{
    Chart c(600, 400);
    c.load(200);
    c.gp->Render();
    const qreal ratio = c.gp->devicePixelRatioF();
    if (qgetenv("QT_SCALE_FACTOR") == "2") {
        EXPECT_EQ(ratio, 2.0);
    }
    const QPixmap shot = c.gp->grab();
    EXPECT_EQ(shot.size(), c.gp->size() * ratio);
    EXPECT_EQ(c.gp->Image().size(), c.gp->size() * ratio);
    // The value axis: a solid red tick 8 pixels out from the plot at every grid line, one line high.
    const QImage image = shot.toImage();
    const QRect plot = c.gp->Painter(0).PlotRect();
    const int x = static_cast<int>((plot.x() + plot.width() + 4) * ratio);
    int lines = 0;
    for (int y = 0; y < static_cast<int>(c.gp->PaneHeight(0) * ratio); ++y) {
        if (image.pixelColor(x, y) != QColor(Qt::red))
            continue;
        ++lines;
        EXPECT_NE(image.pixelColor(x, y + 1), QColor(Qt::red)) << "the grid line at row " << y << " is thicker";
        ++y;
    }
    EXPECT_GE(lines, 3);
}
