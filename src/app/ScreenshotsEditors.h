#pragma once

#include <QString>

class QWidget;

namespace zepora::chart {
class TLumChartXMng;
}

namespace zepora::app {

// The indicator editors over the active chart, shown without running them: the formula editor with a
// compile error on its pane 1 formula (formula-editor.png), the configuration dialog on the chart's
// library (indicators-cfg.png) and the usage notes of pane 1 (notes.png), each name with `suffix`.
// Messages the editors would put in boxes go to stderr. False when a file could not be written or the
// chart has no pane 1 formula.
bool ShootEditors(QWidget* owner, chart::TLumChartXMng& charts, const QString& out, const QString& suffix);

} // namespace zepora::app
