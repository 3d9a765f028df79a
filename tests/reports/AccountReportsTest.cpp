/*
 * Tests how TAccountReports picks a layout for each report kind, how it writes a layout file only
 * where none exists, which datasets the shipped layouts read, and ParseLayout's error messages.
 * LayoutFolder gives each test its own temporary directory and a Locator that maps a file name to
 * its path there, or to an empty string when the file is absent. With no file present,
 * TAccountReports uses its built-in layout; once it has read a file, it keeps the last good layout
 * when that file is removed or broken.
 */
#include "ReportFixtures.h"

#include "reports/TAccountReports.h"
#include "support/ScopedDebugLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace zepora;
using namespace zepora::reports;
using session::TReportKind;

namespace {

// Layout files of a folder of the test's own.
struct LayoutFolder {
    QTemporaryDir dir;
    TAccountReports::Locator locator()
    {
        // The lambda holds this, so the folder must outlive any TAccountReports built from it.
        return [this](const std::string& name) {
            const QString path = dir.filePath(QString::fromStdString(name));
            return QFile::exists(path) ? path.toStdString() : std::string();
        };
    }
    void write(const std::string& name, const QByteArray& json)
    {
        QFile f(dir.filePath(QString::fromStdString(name)));
        // An ASSERT here only returns from write, not from the test. WriteOnly truncates, so a
        // second write replaces the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    void remove(const std::string& name) { QFile::remove(dir.filePath(QString::fromStdString(name))); }
};

QByteArray titled(const char* title)
{
    // The title is inserted as is, so it must not contain quotes or backslashes.
    return QByteArray(R"({"bands": [{"type": "title", "title": ")") + title + R"("}]})";
}

QByteArray shipped(TReportKind kind)
{
    // Reads the layout shipped for the kind under its own file name. A failed open is reported and
    // readAll gives empty data.
    QFile f(QDir(test::ShippedLayoutDir()).filePath(QString::fromStdString(TAccountReports::LayoutFileName(kind))));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
}

std::set<QString> tableDatasets(const ReportLayout& layout)
{
    std::set<QString> out;
    for (const LayoutBand& b : layout.bands)
        if (b.type == LayoutBand::Type::Table) out.insert(b.dataset);
    return out;
}

} // namespace

TEST(AccountReports, eachReportKeepsItsOwnLayoutAndFallsBackToTheBuiltInOne)
{
    LayoutFolder folder;
    TAccountReports reports(folder.locator());
    const auto customer = TAccountReports::LayoutFileName(TReportKind::Customer);
    EXPECT_EQ(customer, "zep_RptCustSingle_cs.dat");
    EXPECT_EQ(TAccountReports::LayoutFileName(TReportKind::Activity), "zep_RptCustTrade_cs.dat");

    // No files: both reports print with the built-in layout.
    EXPECT_EQ(reports.LayoutFor(TReportKind::Customer).bands.size(), reports.BuiltInLayout().bands.size());
    EXPECT_EQ(reports.LayoutFor(TReportKind::Activity).source, reports.BuiltInLayout().source);

    folder.write(customer, titled("A"));
    EXPECT_EQ(reports.LayoutFor(TReportKind::Customer).bands.at(0).title, QStringLiteral("A"));
    // The other report never takes it.
    EXPECT_EQ(reports.LayoutFor(TReportKind::Activity).source, reports.BuiltInLayout().source);
    // A file that went away leaves the report with the layout it read last; a broken one is logged.
    folder.remove(customer);
    // The file is gone, yet the report still shows title "A" from the last read.
    EXPECT_EQ(reports.LayoutFor(TReportKind::Customer).bands.at(0).title, QStringLiteral("A"));
    test::ScopedDebugLog log;
    folder.write(customer, "{\"bands\": [{\"type\": \"chart\"}]}");
    // A file with an unknown band type does not replace the layout read last, and the parse error
    // goes to the log.
    EXPECT_EQ(reports.LayoutFor(TReportKind::Customer).bands.at(0).title, QStringLiteral("A"));
    EXPECT_TRUE(log.contains("unknown band type")) << log.contents();
}

TEST(AccountReports, theEffectiveLayoutIsWrittenOnlyWhereNoneExists)
{
    LayoutFolder folder;
    TAccountReports reports(folder.locator());
    const QString target = folder.dir.filePath(QString::fromStdString(TAccountReports::LayoutFileName(TReportKind::Activity)));
    QString written, error;
    // With no file at target, the built-in layout is written there and written returns the path.
    ASSERT_TRUE(reports.WriteLayoutWhenMissing(TReportKind::Activity, written, error, target)) << error.toStdString();
    EXPECT_EQ(written, target);
    ReportLayout back;
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The written file parses back to the built-in layout's source.
    ASSERT_TRUE(ParseLayout(f.readAll(), back, error)) << error.toStdString();
    EXPECT_EQ(back.source, reports.BuiltInLayout().source);
    // Now there is a file: nothing is written.
    ASSERT_TRUE(reports.WriteLayoutWhenMissing(TReportKind::Activity, written, error, target));
    EXPECT_TRUE(written.isEmpty());
}

TEST(AccountReports, shippedLayoutsReadOnlyTheDatasetsOfTheirReport)
{
    const struct {
        TReportKind kind;
        std::set<QString> tables;
    } cases[] = {
        {TReportKind::Customer,
         {"DBFundSummary", "DBCustomer", "DBHistoryList", "DBCustBills", "DBCustPendBills"}},
        {TReportKind::Activity, {"DBFundSummary", "DBFundList"}},
    };
    for (const auto& c : cases) {
        ReportLayout layout;
        QString error;
        ASSERT_TRUE(ParseLayout(shipped(c.kind), layout, error)) << error.toStdString();
        // Sets must match exactly, so a shipped layout may not read a dataset of the other report.
        EXPECT_EQ(tableDatasets(layout), c.tables) << session::ReportLayoutName(c.kind);
        // The layout's name must equal ReportLayoutName for its kind.
        EXPECT_EQ(layout.name, QString::fromLatin1(session::ReportLayoutName(c.kind)));
    }
}

TEST(AccountReports, layoutErrorsNameTheirPlace)
{
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"[1]", "no \"bands\""},
        {"{\"bands\": [", "offset"},
        {"{\"bands\": [{\"type\": \"table\", \"dataset\": \"X\", \"columns\": []}]}", "band 1: a table without columns"},
        {"{\"bands\": [], \"pageFooter\": [{\"type\": \"table\", \"dataset\": \"X\", \"columns\": [{\"value\": \"A\", "
         "\"format\": \"bold\"}]}]}",
         "page footer 1: column A"},
        {"{\"page\": {\"margin\": 80}, \"bands\": []}", "margin"},
        {"{\"page\": {\"width\": 1e9}, \"bands\": []}", "page size"},
        {"{\"page\": {\"height\": 2001}, \"bands\": []}", "page size"},
        {"{\"bands\": [{\"type\": \"table\", \"dataset\": \"X\", \"columns\": [{\"value\": \"A\", "
         "\"width\": 1e300}]}]}",
         "column A"},
        {"{\"bands\": [{\"type\": \"table\", \"dataset\": \"X\", \"columns\": [{\"value\": \"A\", "
         "\"format\": \"number:100000000\"}]}]}",
         "column A"},
        {"{\"bands\": [{\"type\": \"table\", \"dataset\": \"X\", \"columns\": [{\"value\": \"A\", "
         "\"format\": \"number:-3\"}]}]}",
         "column A"},
    };
    for (const auto& c : cases) {
        ReportLayout layout;
        // Setting name beforehand shows that a failed parse leaves the layout's name untouched.
        layout.name = QStringLiteral("kept");
        QString error;
        EXPECT_FALSE(ParseLayout(c.json, layout, error)) << c.json;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << error.toStdString();
        EXPECT_EQ(layout.name, QStringLiteral("kept"));
    }
}
