/*
 * Installs the ExplorerHooks report callback. It builds one TAccountReports from `locate`, and the
 * callback captures it. On each call the callback asks for a period, maps the kind number to a
 * report kind, and shows the report, sending its info texts to a message box. `dm` is captured by
 * reference, so it must outlive the hooks.
 */
#include "app/ReportsInstall.h"

#include "model/TReportPeriod.h"
#include "reports/preview/AccountReportWindow.h"
#include "session/TAppDM.h"
#include "ui/account/TfrmAccountRpt.h"
#include "ui/common/MessageBoxes.h"
#include "ui/workspace/ExplorerHooks.h"

#include <memory>

namespace zepora::app {

void InstallAccountReports(ui::ExplorerHooks& hooks, session::TAppDM& dm, QWidget* parent,
                           reports::TAccountReports::Locator locate)
{
    // A shared_ptr lets every copy of the stored callback keep the same layouts alive.
    auto layouts = std::make_shared<reports::TAccountReports>(std::move(locate));
    // kind 1 is the customer report, 2 the activity report.
    hooks.ReportDialog = [&dm, parent, layouts](int kind) {
        model::TReportPeriod period;
        // A cancelled period dialog ends the call without showing anything.
        if (!ui::TfrmAccountRpt::AskPeriod(parent, dm, period)) return;
        // Any kind other than 2, including unexpected numbers, gives the customer report.
        const auto report = kind == 2 ? session::TReportKind::Activity : session::TReportKind::Customer;
        reports::ShowAccountReport(parent, dm, *layouts, report, period.StartDate, period.EndDate,
                                   [parent](const QString& text) { ui::ShowInfo(parent, text); });
    };
}

} // namespace zepora::app
