#pragma once

#include "reports/ReportDocument.h"

#include <QFont>

class QTextCursor;
class QTextDocument;

namespace zepora::reports {

// The face and sizes the reports print in.
QFont ReportFont(double pointSize = 8);

// Writes a report's blocks (WriteReportBody) or its page footer (WriteReportFooter) at the cursor.
// Texts are inserted as text, never read as markup, so whatever the server sent prints as it is.
void WriteReportBody(QTextCursor& cursor, const ReportDocument& doc);
void WriteReportFooter(QTextCursor& cursor, const ReportDocument& doc);

// Sets a document up for a report: the report font, no margin of its own, the title as its title.
void PrepareReportDocument(QTextDocument& textDoc, const ReportDocument& doc);

} // namespace zepora::reports
