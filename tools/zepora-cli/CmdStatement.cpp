// statement customer|activity --from DATE --to DATE --format pdf|html|csv|txt|rtf --out FILE
#include "Commands.h"
#include "JsonOut.h"

#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "reports/ReportExport.h"
#include "reports/TAccountReports.h"
#include "session/TReportGatherer.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace zepora::cli {

namespace {

// Only the 10-character date form is accepted, so a date-time or a missing option is rejected here
// with the option's name.
double dateOption(const CommandArgs& args, const char* name)
{
    const std::string text = args.option(name).value_or("");
    if (text.size() != 10) throw UsageError(std::string("statement: --") + name + " yyyy-mm-dd is required");
    return ParseDateArg(text);
}

} // namespace

// Parses the command line only to learn the command. A UsageError is swallowed here and main
// reports it later, with a core application.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv)
{
    // Only the statement and the chart lay out text and pictures; they need fonts but never a display.
    std::string command;
    try {
        GlobalOptions global;
        CommandArgs args;
        ParseCommandLine(argc, argv, global, args);
        command = args.command;
    } catch (const UsageError&) {
    }
    if (command != "statement" && command != "chart") return std::make_unique<QCoreApplication>(argc, argv);
    // The chart's control is a widget; painted off the screen it needs no display either.
    if (command == "chart") {
        // The chart always forces the offscreen platform, even over one already set.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }
    // The statement sets offscreen only when no platform is set, so an explicit QT_QPA_PLATFORM is
    // kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Checks every argument before touching the session. It gathers the report data for the chosen
// kind and dates, produces the document stamped with the current time, and exports it. On success
// it prints the file and page count.
int RunStatement(CliContext& ctx, const CommandArgs& args)
{
    const std::string which = args.positionalAt(0, "customer or activity");
    if (which != "customer" && which != "activity") throw UsageError("statement: customer or activity, not " + which);
    const auto kind = which == "customer" ? session::TReportKind::Customer : session::TReportKind::Activity;
    const double from = dateOption(args, "from");
    const double to = dateOption(args, "to");
    if (to < from) throw UsageError("statement: --to lies before --from");
    const auto format = reports::ExportFormatFromName(QString::fromStdString(args.option("format").value_or("")));
    // Jpeg is a known export format but is refused for statements.
    if (!format || *format == reports::ExportFormat::Jpeg)
        throw UsageError("statement: --format pdf, html, csv, txt or rtf is required");
    const std::string out = args.option("out").value_or("");
    if (out.empty()) throw UsageError("statement: --out FILE is required");

    auto& dm = ctx.dm();
    session::TReportGatherer gatherer(dm);
    session::TReportData data;
    if (!gatherer.Gather(kind, from, to, data)) {
        PrintError(ctx.noConnectionMessage());
        return kFailed;
    }
    reports::TAccountReports reports;
    // The note for missing data comes from the language resources, with a built-in default, and is
    // converted from the code page to UTF-8 for Qt.
    const std::string note =
        core::GbkToUtf8(dm.Resources->GetText("frmReportPreview", "MissingData", core::Utf8ToGbk("此部分数据未能取得")));
    const reports::ReportDocument doc = reports.Produce(data, core::NowDateTime(), QString::fromStdString(note));
    QString error;
    int pages = 0;
    if (!reports::ExportReport(doc, *format, QString::fromStdString(out), error, &pages)) {
        std::fprintf(stderr, "zepora-cli: %s\n", qPrintable(error));
        return kFailed;
    }
    JsonLine().utf8("file", out).integer("pages", pages).print();
    return kOk;
}

} // namespace zepora::cli
