#pragma once

#include "reports/ReportDocument.h"
#include "reports/ReportLayout.h"
#include "session/TReportData.h"

namespace zepora::reports {

// Lays a report's data out by a layout: fields, sums and formats resolved into a finished document.
// A table whose dataset could not be fetched shows `missingNote` instead of rows; a dataset the report
// does not have leaves its table empty. `now` is the printing time (day count).
ReportDocument BuildReport(const ReportLayout& layout, const session::TReportData& data, double now,
                           const QString& missingNote);

} // namespace zepora::reports
