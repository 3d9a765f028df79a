#pragma once

#include <QString>

namespace zepora::session {
class TAppDM;
}
namespace zepora::ui {
class TfrmExplorer;
}

namespace zepora::app {

// The price alerts tab with three alerts, one a formula alert and one fired by the live quotes
// (alerts<suffix>.png).
bool ShootAlerts(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix);

// The active chart with its symbol's alerts as lines: two waiting, one fired and drawn faintly
// (chart-alerts<suffix>.png). The alerts are removed afterwards.
bool ShootChartAlerts(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix);

} // namespace zepora::app
