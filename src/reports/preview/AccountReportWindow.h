#pragma once

#include "session/TReportData.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace zepora::session {
class TAppDM;
}

namespace zepora::reports {

class TAccountReports;
class TfrmReportPreview;

// Makes an account report for the period (dates, both days included) and shows it. While the data is
// gathered a modal progress dialog takes the input, so neither a second report nor the exit can start
// inside the queries' waits. Sections whose query failed say so in the report. With the "Debug"
// setting the effective layout is first written to its layout file when there is none. Returns when
// the preview is closed; false when a report was already being made (nothing is shown then).
bool ShowAccountReport(QWidget* parent, session::TAppDM& dm, TAccountReports& reports, session::TReportKind kind,
                       double start, double end, const std::function<void(const QString&)>& message);

// The same up to the preview, which is returned unshown (none when a report was already being made).
std::unique_ptr<TfrmReportPreview> PrepareAccountReport(QWidget* parent, session::TAppDM& dm, TAccountReports& reports,
                                                        session::TReportKind kind, double start, double end,
                                                        const std::function<void(const QString&)>& message);

// Whether a report is being made right now.
bool AccountReportBusy();

} // namespace zepora::reports
