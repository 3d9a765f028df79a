#pragma once

#include "reports/ReportDocument.h"
#include "reports/ReportLayout.h"
#include "session/TReportData.h"

#include <functional>
#include <map>
#include <string>

namespace zepora::reports {

// The application's report object, kept for the whole run and used by both reports: each report
// has a layout of its own, read from its layout file ("<layout name>_cs.dat", JSON) when there is
// one; without a file a report keeps the layout it last read, or the built-in layout.
class TAccountReports {
public:
    // Answers the path of an existing layout file of that name, or an empty text.
    using Locator = std::function<std::string(const std::string& fileName)>;

    // By default layout files are looked for next to the program, in the installed share folder
    // and in the data directory.
    explicit TAccountReports(Locator locate = {});

    static std::string LayoutFileName(session::TReportKind kind);

    // The layout the report prints with now (its file is read again each time, so an edited layout
    // shows at the next report). A file that is not a layout is logged and left aside.
    const ReportLayout& LayoutFor(session::TReportKind kind);
    const ReportLayout& BuiltInLayout() const { return m_builtIn; }

    // Lays the data out with the report's layout.
    ReportDocument Produce(const session::TReportData& data, double now, const QString& missingNote);

    // Writes the report's effective layout to `path` (or its layout file in the data directory when
    // empty) unless a layout file already exists; `written` says where, when it wrote one.
    bool WriteLayoutWhenMissing(session::TReportKind kind, QString& written, QString& error,
                                const QString& path = QString());

private:
    std::string locate(session::TReportKind kind) const;

    Locator m_locate;
    ReportLayout m_builtIn;
    std::map<session::TReportKind, ReportLayout> m_loaded;
};

} // namespace zepora::reports
