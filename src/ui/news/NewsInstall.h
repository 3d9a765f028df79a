#pragma once

#include "ui/workspace/ExplorerHooks.h"

class QWidget;

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

class TLumRSSNewsGrid;
class TfrmBroadcastDlg;

// Puts the news grid on the main window's "市场新闻" page (feed by the language, proxy of the
// configuration), creates the broadcast dialog hidden, and connects 系统信息, the mail notification and the
// idle step's news start to them; pushed broadcasts become mails. Both are owned by `window`.
void InstallNews(ExplorerHooks& hooks, session::TAppDM& dm, QWidget* window);

} // namespace zepora::ui
