// The chart's picture: saved as PNG and copied as it stands on the screen, through the context menu too.
#include "ChartFixture.h"

#include "chart/state/ChartPicture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace zepora;

// Both the file written to disk and the clipboard copy are compared with the picture the widget
// holds, so neither may repaint or rescale it differently.
TEST(ChartPicture, savedAndCopiedAsShown)
{
    test::Chart c(640, 400);
    c.load(200);
    chart::AddPictureMenu(*c.gp);
    const QImage shown = c.gp->Image();
    // The saved PNG has the widget's size times this ratio, so at a ratio of 2 a 640 by 400 chart
    // is saved as 1280 by 800.
    const qreal ratio = c.gp->devicePixelRatioF();

    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath("chart.png");
    ASSERT_TRUE(chart::SaveChartPicture(*c.gp, path, error)) << error.toStdString();
    QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(640, 400) * ratio);
    // The candles' pixels are the chart's own.
    const QPoint probe(c.gp->PanesWidth() / 2, c.gp->PaneHeight(0) / 2);
    for (int x = 0; x < 200; ++x)
        EXPECT_EQ(saved.pixel(probe + QPoint(x, 0)), shown.pixel(probe + QPoint(x, 0)) | 0xFF000000u);

    // A folder that does not exist makes the save fail and fill the error text, rather than fail
    // silently.
    EXPECT_FALSE(chart::SaveChartPicture(*c.gp, dir.filePath("no/such/folder/chart.png"), error));
    EXPECT_FALSE(error.isEmpty());

    // Clearing first means the image read back afterwards can only have come from the menu action.
    QGuiApplication::clipboard()->clear();
    c.gp->MenuItem("miCopyPicture")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), saved.size());
    // Both sides are converted to RGB32 so that only the pixels are compared, not the formats the
    // two images were stored in.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), saved.convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(c.gp->MenuItem("miSavePicture"), nullptr);
}
