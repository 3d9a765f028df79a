#pragma once

#include <QImage>
#include <QString>

namespace zepora::chart {

class TGP;

// The chart as it stands on the screen, at the screen's pixel ratio (the image carries that ratio).
QImage ChartPicture(TGP& chart);
// Writes the picture as PNG; false with `error` set when the file could not be written.
bool SaveChartPicture(TGP& chart, const QString& path, QString& error);
// Puts the picture on the clipboard.
void CopyChartPicture(TGP& chart);
// Adds 保存图片… and 复制图片 to the chart's context menu.
void AddPictureMenu(TGP& chart);

} // namespace zepora::chart
