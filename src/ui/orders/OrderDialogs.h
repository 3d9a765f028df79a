#pragma once

#include "ui/workspace/ExplorerHooks.h"

class QWidget;

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

// Points the main window's order actions and grid double-clicks at the order dialogs, each created,
// shown modally and freed per use.
void InstallOrderDialogs(ExplorerHooks& hooks, session::TAppDM& dm, QWidget* parent);

} // namespace zepora::ui
