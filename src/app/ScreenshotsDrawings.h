#pragma once

#include <QString>

class QWidget;

namespace zepora::chart {
class TLumChartXMng;
}

namespace zepora::app {

// The drawing tools on the active chart, each drawn by a mouse drag over the price pane and shown
// finished (drawing-trend.png, -arc, -golden, -percent, -speed, -gann, -text), a golden section while it
// is dragged (drawing-preview.png), and the chart's context menu with its drawing submenu open
// (chart-menu.png); each name with `suffix`. The drawings are removed afterwards. False when a file
// could not be written.
bool ShootDrawings(chart::TLumChartXMng& charts, const QString& out, const QString& suffix);

// The active chart switched to its time-share view once the day's minutes came, the mouse over the newest
// minute (timeshare.png with `suffix`); switched back afterwards. False when no minutes came or the file
// could not be written.
bool ShootTimeShare(chart::TLumChartXMng& charts, const QString& out, const QString& suffix);
// The active chart switched to one-minute bars and zoomed out twice, so that its date axis spans days
// (chart-m1.png, the whole window); the chart's period is put back afterwards.
bool ShootMinuteChart(chart::TLumChartXMng& charts, QWidget* window, const QString& out, const QString& suffix);

} // namespace zepora::app
