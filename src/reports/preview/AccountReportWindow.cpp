/*
 * Runs an account report from data gathering to the preview window. PrepareAccountReport sets the
 * file-wide g_busy flag and gathers the data behind a modal progress dialog. It then writes the
 * layout file when asked, builds the document through TAccountReports and hands it to a new
 * TfrmReportPreview, which ShowAccountReport runs modally. g_busy is cleared when
 * PrepareAccountReport returns, so it covers gathering and building but not the time the preview
 * is open.
 */
#include "reports/preview/AccountReportWindow.h"

#include "core/DateTimeUtils.h"
#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "reports/TAccountReports.h"
#include "reports/preview/TfrmReportPreview.h"
#include "session/TAppDM.h"
#include "session/TReportGatherer.h"

#include <QProgressDialog>

namespace zepora::reports {

namespace {

bool g_busy = false;

QString text(session::TAppDM& dm, const char* key, const char* def)
{
    // Resource texts are stored in GBK: the UTF-8 default is converted in, and the answer is
    // converted back.
    return QString::fromStdString(
        core::GbkToUtf8(dm.Resources->GetText("frmReportPreview", key, core::Utf8ToGbk(def))));
}

// Gathers behind a modal progress dialog that has no cancel button: the waits cannot be broken off.
bool gather(QWidget* parent, session::TAppDM& dm, session::TReportKind kind, double start, double end,
            session::TReportData& data)
{
    QProgressDialog progress(text(dm, "Gathering", "正在读取报表数据..."), QString(), 0, 1, parent);
    progress.setObjectName(QStringLiteral("frmReportProgress"));
    progress.setWindowTitle(text(dm, "GatheringCaption", "报表"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    // Without these, the dialog would hide or reset itself once the gatherer reports done equal to
    // total.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    session::TReportGatherer gatherer(dm);
    gatherer.OnProgress = [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
    };
    return gatherer.Gather(kind, start, end, data);
}

} // namespace

bool AccountReportBusy()
{
    return g_busy;
}

std::unique_ptr<TfrmReportPreview> PrepareAccountReport(QWidget* parent, session::TAppDM& dm, TAccountReports& reports,
                                                        session::TReportKind kind, double start, double end,
                                                        const std::function<void(const QString&)>& message)
{
    if (g_busy) return nullptr;
    g_busy = true;
    struct Done {
        // Clears the flag on every way out of the function, whether an early return or an
        // exception.
        ~Done() { g_busy = false; }
    } done;

    session::TReportData data;
    // A failed gather is only logged. The report is still produced, and sections without data
    // carry the missing-data note.
    if (!gather(parent, dm, kind, start, end, data))
        core::WriteLog(std::string("PrepareAccountReport: no query of ") + session::ReportLayoutName(kind) +
                       " was answered");
    if (dm.SaveLanguageOnExit) {
        QString written, error;
        if (!reports.WriteLayoutWhenMissing(kind, written, error))
            core::WriteLog("PrepareAccountReport: " + error.toStdString());
    }
    ReportDocument doc = reports.Produce(data, core::NowDateTime(), text(dm, "MissingData", "此部分数据未能取得"));
    return std::make_unique<TfrmReportPreview>(std::move(doc), dm.Resources.get(), message, parent);
}

bool ShowAccountReport(QWidget* parent, session::TAppDM& dm, TAccountReports& reports, session::TReportKind kind,
                       double start, double end, const std::function<void(const QString&)>& message)
{
    const auto preview = PrepareAccountReport(parent, dm, reports, kind, start, end, message);
    if (!preview) return false;
    preview->exec();
    return true;
}

} // namespace zepora::reports
