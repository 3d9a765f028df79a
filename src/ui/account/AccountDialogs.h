#pragma once

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

class TfrmExplorer;

// Points the main window's account actions at the account dialogs (password, account information,
// dividends, fund page, about box), each created, shown modally and freed per use; shows the dividend
// entry when the dealer pays dividends. The report actions are the account reports' own.
void InstallAccountDialogs(TfrmExplorer& window, session::TAppDM& dm);

} // namespace zepora::ui
