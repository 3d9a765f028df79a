#pragma once

#include "reports/TAccountReports.h"

class QWidget;

namespace zepora::session {
class TAppDM;
}
namespace zepora::ui {
struct ExplorerHooks;
}

namespace zepora::app {

// Points the main window's report actions at the account reports: the period is asked first, then the
// report of that period is gathered and previewed. One report object serves both reports for the whole
// run; `locate` finds the layout files (by default beside the program and in the data directories).
void InstallAccountReports(ui::ExplorerHooks& hooks, session::TAppDM& dm, QWidget* parent,
                           reports::TAccountReports::Locator locate = {});

} // namespace zepora::app
