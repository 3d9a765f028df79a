#include "ui/account/AccountDialogs.h"

#include "core/Gbk.h"
#include "session/TAppDM.h"
#include "ui/account/TfrmAccountRpt.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/workspace/TfrmExplorer.h"

namespace zepora::ui {
namespace {
QString sharedText(session::TAppDM& dm, const char* key, const char* utf8Default)
{
    const std::string def = core::Utf8ToGbk(utf8Default);
    return FromGbk(dm.Resources ? dm.Resources->GetText("", key, def) : def);
}
} // namespace

void InstallAccountDialogs(TfrmExplorer& window, session::TAppDM& dm)
{
    QWidget* parent = &window;
    ExplorerHooks& hooks = window.Hooks;
    // Until the statements can be produced the period is asked and the user told so; the reports replace
    // this hook with one that renders them.
    hooks.ReportDialog = [&dm, parent](int) {
        model::TReportPeriod period;
        if (TfrmAccountRpt::AskPeriod(parent, dm, period))
            ShowInfo(parent, sharedText(dm, "ReportNotAvailable", "账户报表尚未提供."));
    };
}

} // namespace zepora::ui
