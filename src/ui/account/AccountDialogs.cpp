/*
 * Fills the main window's hooks with closures that open the account dialogs. Each closure builds
 * its dialog on the stack, runs it modally and destroys it when it closes. The closures keep a
 * reference to `dm`, so the data module must outlive the window's hooks.
 */
#include "ui/account/AccountDialogs.h"

#include "session/TAppDM.h"
#include "ui/account/TfrmAbout.h"
#include "ui/account/TfrmAccountDV.h"
#include "ui/account/TfrmAccountDlgX.h"
#include "ui/account/TfrmAccountPwd.h"
#include "ui/account/TfrmCustFundInOut.h"
#include "ui/workspace/TfrmExplorer.h"

#include <QAction>

namespace zepora::ui {
namespace {
// Makes a hook that builds `Dialog` from the data module and parent and runs it modally; the
// dialog is freed when exec returns.
template <class Dialog>
std::function<void()> modal(session::TAppDM& dm, QWidget* parent)
{
    return [&dm, parent] {
        Dialog dialog(&dm, parent);
        dialog.exec();
    };
}
} // namespace

void InstallAccountDialogs(TfrmExplorer& window, session::TAppDM& dm)
{
    QWidget* parent = &window;
    ExplorerHooks& hooks = window.Hooks;
    hooks.PasswordDialog = modal<TfrmAccountPwd>(dm, parent);
    hooks.AccountDialog = modal<TfrmAccountDlgX>(dm, parent);
    hooks.DividendDialog = modal<TfrmAccountDV>(dm, parent);
    hooks.FundDialog = [&dm, parent](const std::string& url) { TfrmCustFundInOut::ShowPayPage(&dm, url, parent); };
    hooks.AboutBox = [&dm, parent] { TfrmAbout::ShowAbout(*dm.Distribution, dm.Resources.get(), parent); };
    // Decided once, here, from the system parameters loaded at install time.
    window.actAccountRpt3->setVisible(TfrmAccountDV::DividendsPaid(*dm.SysParams));
    // The report actions ask the period (TfrmAccountRpt::AskPeriod) where the reports are installed.
}

} // namespace zepora::ui
