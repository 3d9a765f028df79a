#pragma once

#include <QString>

namespace zepora::session {
class TAppDM;
}
namespace zepora::ui {
class TfrmExplorer;
}

namespace zepora::app {

// Opens two positions with stop-loss and take-profit and a pending order on the active chart's product,
// renders the chart with their lines (chart-trading<suffix>.png), then closes and cancels them again.
bool ShootTrading(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix);

} // namespace zepora::app
