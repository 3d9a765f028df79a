#pragma once

#include <QString>

namespace zepora::session {
class TAppDM;
}
namespace zepora::ui {
class TfrmExplorer;
}

namespace zepora::app {

// Opens a position on the first product and closes it again, waiting for the dealer's pushes: a closed
// trade for the trade markers of chart-trading.png. False (said on stderr) when the dealer refused.
bool TradeForMarkers(session::TAppDM& dm, bool sell);
// Opens two positions with stop-loss and take-profit and a pending order on the active chart's product,
// renders the chart in minute bars with their lines, the trade markers and the one-click panel
// (chart-trading<suffix>.png), then closes and cancels them again. False (said on stderr) when any of
// it did not come.
bool ShootTrading(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix);

} // namespace zepora::app
