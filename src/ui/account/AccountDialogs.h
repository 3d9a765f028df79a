#pragma once

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

class TfrmExplorer;

// Points the main window's account actions at the account dialogs (password, account information,
// report period, dividends, fund page, about box), each created, shown modally and freed per use; shows
// the dividend entry when the dealer pays dividends.
void InstallAccountDialogs(TfrmExplorer& window, session::TAppDM& dm);

} // namespace zepora::ui
