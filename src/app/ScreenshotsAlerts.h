#pragma once

#include <QString>

namespace zepora::session {
class TAppDM;
}
namespace zepora::ui {
class TfrmExplorer;
}

namespace zepora::app {

// The price alerts tab with three alerts, one of them fired by the live quotes (alerts<suffix>.png).
bool ShootAlerts(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix);

} // namespace zepora::app
