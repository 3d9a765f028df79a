#include "ui/account/AccountDialogs.h"

#include "core/Gbk.h"
#include "session/TAppDM.h"
#include "ui/account/TfrmAbout.h"
#include "ui/account/TfrmAccountDV.h"
#include "ui/account/TfrmAccountDlgX.h"
#include "ui/account/TfrmAccountPwd.h"
#include "ui/account/TfrmAccountRpt.h"
#include "ui/account/TfrmCustFundInOut.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/workspace/TfrmExplorer.h"

#include <QAction>

namespace zepora::ui {
namespace {
QString sharedText(session::TAppDM& dm, const char* key, const char* utf8Default)
{
    const std::string def = core::Utf8ToGbk(utf8Default);
    return FromGbk(dm.Resources ? dm.Resources->GetText("", key, def) : def);
}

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
    window.actAccountRpt3->setVisible(TfrmAccountDV::DividendsPaid(*dm.SysParams));
    // Until the statements can be produced the period is asked and the user told so; the reports replace
    // this hook with one that renders them.
    hooks.ReportDialog = [&dm, parent](int) {
        model::TReportPeriod period;
        if (TfrmAccountRpt::AskPeriod(parent, dm, period))
            ShowInfo(parent, sharedText(dm, "ReportNotAvailable", "账户报表尚未提供."));
    };
}

} // namespace zepora::ui
