/*
 * Turns the chart widget into an image and offers it as a PNG file or on the clipboard.
 * AddPictureMenu hooks two context-menu actions to askAndSave and CopyChartPicture, both of which
 * take the image from ChartPicture. Captions and messages come from text(), which hands a key and
 * its Chinese text to EditorText under the "ChartWorkspace" section.
 */
#include "chart/state/ChartPicture.h"

#include "chart/control/TGP.h"
#include "chart/editors/EditorTexts.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QStandardPaths>

namespace zepora::chart {

namespace {

QString text(TGP& chart, const char* key, const char* chinese)
{
    return EditorText(chart.Resources, "ChartWorkspace", key, chinese);
}

void askAndSave(TGP& chart)
{
    // The dialog opens in the user's pictures folder with the chart's trimmed label as the file
    // name, or "chart" when the label is blank, e.g. "<pictures>/ABC.png".
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString name = QString::fromStdString(chart.Props().StkLabel).trimmed();
    QString path = QFileDialog::getSaveFileName(&chart, text(chart, "SavePictureCaption", "保存图片"),
                                                folder + QLatin1Char('/') + (name.isEmpty() ? "chart" : name) + ".png",
                                                QStringLiteral("PNG (*.png)"));
    // An empty path means the dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    // The test ignores case, so "x.PNG" is kept as it is while "x" becomes "x.png".
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QLatin1String(".png");
    QString error;
    if (!SaveChartPicture(chart, path, error))
        QMessageBox::warning(&chart, text(chart, "PictureCaption", "图片"),
                             text(chart, "SavePictureFailed", "图片保存失败:") + QLatin1Char('\n') + error);
}

} // namespace

QImage ChartPicture(TGP& chart)
{
    // grab() paints at the device pixel ratio of the chart's screen, as the user sees it.
    return chart.grab().toImage();
}

bool SaveChartPicture(TGP& chart, const QString& path, QString& error)
{
    // The format is given, so the file is PNG whatever suffix the path has.
    QImageWriter writer(path, "png");
    if (writer.write(ChartPicture(chart)))
        return true;
    error = writer.errorString();
    return false;
}

void CopyChartPicture(TGP& chart)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(ChartPicture(chart));
}

void AddPictureMenu(TGP& chart)
{
    QMenu* menu = chart.ContextMenu();
    menu->addSeparator();
    QAction* save = menu->addAction(text(chart, "miSavePicture", "保存图片…"));
    save->setObjectName(QStringLiteral("miSavePicture"));
    QAction* copy = menu->addAction(text(chart, "miCopyPicture", "复制图片"));
    copy->setObjectName(QStringLiteral("miCopyPicture"));
    // The menu is closed by the time the action runs: the picture shows the chart, not the menu.
    QObject::connect(save, &QAction::triggered, &chart, [&chart] { askAndSave(chart); });
    QObject::connect(copy, &QAction::triggered, &chart, [&chart] { CopyChartPicture(chart); });
}

} // namespace zepora::chart
