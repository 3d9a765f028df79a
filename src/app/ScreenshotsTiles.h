#pragma once

#include <QString>

namespace zepora::session {
class TAppDM;
}
namespace zepora::ui {
class TfrmExplorer;
}

namespace zepora::app {

// Three more charts of the demo products beside the active one, the four tiled in the chart area
// (charts-tiled.png with `suffix`, the whole window); afterwards the tabs again and the added charts
// closed. False when a chart got no history or the file could not be written.
bool ShootTiledCharts(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix);

} // namespace zepora::app
