#pragma once

#include <QPixmap>

namespace zepora::ui {

// The small pictures the grids put into cells, drawn once in code: the chart icon of the quote board
// and the up/down arrows of the history grid.
const QPixmap& ChartPicture();
const QPixmap& ArrowUpPicture();   // "ARROW_UP3"
const QPixmap& ArrowDownPicture(); // "ARROW_DOWN3"

} // namespace zepora::ui
