/*
 * Writes the scripted session's reports, or a document built by hand, through ExportReport into a
 * temporary directory, then reads each file back with a separate reader: pdftotext, unrtf,
 * Python's csv and html.parser modules, or QImage for JPEG pages. Each test builds a
 * ReportDocument with shippedReport or by hand and writes it with the fixture's write helper,
 * which marks the test failed on an export error. It then runs the reader through run and checks
 * the recovered text against the figures and texts the session was seeded with. A test that needs
 * an outside program finds it with test::FindProgram and is held back by ZEPORA_REQUIRE when it is
 * missing. The Exports fixture gives each test its own ReportSession and QTemporaryDir, so no test
 * sees another test's files.
 */
#include "ReportFixtures.h"

#include "reports/ReportBuilder.h"
#include "reports/ReportExport.h"
#include "reports/ReportWriters.h"
#include "reports/TAccountReports.h"
#include "support/Requirements.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zepora;
using namespace zepora::reports;
using session::TReportKind;
using test::ReportSession;
using test::kNote;
using test::u;

namespace {

// Runs a reader program; its standard output as UTF-8 (empty and a failure when it did not run).
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 30 seconds. A timeout, a crash or a nonzero exit code all count as failure:
    // the reader's standard error goes into the test result and an empty string comes back, so
    // later contains() checks fail instead of passing.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// unrtf's text output keeps only 8-bit characters; a copy of its settings that also prints Unicode
// characters (as "&#N;") lets the text come through, which is then decoded here.
QString unrtfText(const QString& unrtf, const QString& rtfPath, const QTemporaryDir& scratch)
{
    // The settings are built in the scratch directory, so the system's unrtf configuration is
    // never changed. Every file of /usr/share/unrtf is copied first, so the -P directory has the
    // same files as the original.
    const QString settings = scratch.filePath(QStringLiteral("unrtf"));
    QDir().mkpath(settings);
    for (const QString& name : QDir(QStringLiteral("/usr/share/unrtf")).entryList(QDir::Files))
        QFile::copy(QStringLiteral("/usr/share/unrtf/") + name, settings + QLatin1Char('/') + name);
    QFile conf(settings + QStringLiteral("/text.conf"));
    // If text.conf cannot be opened for appending, the function returns an empty string, and every
    // expectFigures check on it then fails.
    if (!conf.open(QIODevice::Append)) return QString();
    // Appends two settings after the copied ones: a UTF-8 encoding and a print form for Unicode
    // symbols that produces the &#N; references the loop below decodes.
    conf.write("utf8_encoding\n\t\nunisymbol_print\n\t&#%;\n");
    conf.close();
    QString text = run(unrtf, {"-P", settings, "--text", rtfPath});
    // Each decimal reference becomes one character; for example "&#65;" becomes "A". The text
    // between matches is copied unchanged, with at marking the end of the previous match.
    static const QRegularExpression ref(QStringLiteral("&#(\\d+);"));
    QString out;
    qsizetype at = 0;
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const char32_t c = m.captured(1).toUInt();
        out += text.mid(at, m.capturedStart() - at) + QString::fromUcs4(&c, 1);
        at = m.capturedEnd();
    }
    // Adds the tail after the last match; with no matches at all, the whole text is returned as it
    // came.
    return out + text.mid(at);
}

// The reports of the scripted session, laid out with the layouts that ship.
ReportDocument shippedReport(ReportSession& s, TReportKind kind)
{
    // Looks up a layout by file name in the shipped layout directory; a name with no file there
    // yields an empty string.
    TAccountReports reports([](const std::string& name) {
        const QString path = QDir(test::ShippedLayoutDir()).filePath(QString::fromStdString(name));
        return QFile::exists(path) ? path.toStdString() : std::string();
    });
    // The print time is half a day after kDay, and kNote is the note that sections whose query
    // failed must print.
    return reports.Produce(s.gather(kind), ReportSession::kDay + 0.5, kNote);
}

// Parses the CSV with Python's csv module and prints the rows as a JSON array of arrays. encoding
// utf-8-sig drops the byte order mark so the first cell reads as written, and newline='' lets
// quoted cells keep their line breaks.
const char* const kCsvReader =
    "import csv, json, sys\n"
    "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
    "    print(json.dumps(list(csv.reader(f)), ensure_ascii=False))\n";

// Collects all character data and every start-tag name of an HTML file and prints them as JSON.
// html.parser turns entities into text, so escaped markup shows up in text and not in tags.
const char* const kHtmlReader =
    "import html.parser, json, sys\n"
    "class P(html.parser.HTMLParser):\n"
    "    def __init__(self):\n"
    "        super().__init__(); self.text = []; self.tags = []\n"
    "    def handle_starttag(self, tag, attrs): self.tags.append(tag)\n"
    "    def handle_data(self, data): self.text.append(data)\n"
    "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
    "print(json.dumps({'text': ''.join(p.text), 'tags': p.tags}, ensure_ascii=False))\n";

class Exports : public ::testing::Test {
protected:
    // Stops the test when the scripted session did not come up or the temporary directory could
    // not be made, since every test reads data from s and writes into dir.
    void SetUp() override
    {
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // pages, when given, receives the page count from ExportReport. An ASSERT inside a helper only
    // returns from the helper, so a failed export marks the test failed but the caller keeps
    // running.
    void write(const ReportDocument& doc, ExportFormat format, const QString& file, int* pages = nullptr)
    {
        QString error;
        ASSERT_TRUE(ExportReport(doc, format, file, error, pages)) << error.toStdString();
    }

    ReportSession s;
    QTemporaryDir dir;
};

// What every reader must find: Chinese text, the figures as printed, and server text as it stands.
void expectFigures(const QString& text, const char* reader)
{
    // Each entry is checked on its own, so a failure names both the reader and the missing text.
    // The address with <b> tags and the name with [Email] must appear literally, neither taken as
    // markup nor looked up as a field.
    for (const char* expected : {"客户报表", "未平仓单", "黄金", "(1,234.50)", "0.00", "1,950.50", "23.4567", "2.5",
                                 "<b>A&B</b> 长安街1号", "张三[Email]"})
        EXPECT_TRUE(text.contains(u(expected))) << reader << " lacks " << expected;
}

} // namespace

TEST_F(Exports, pdfAndRtfReadBackWithTheirOwnReaders)
{
    const std::string pdftotext = test::FindProgram("pdftotext");
    const std::string unrtf = test::FindProgram("unrtf");
    ZEPORA_REQUIRE(!pdftotext.empty() && !unrtf.empty(), "pdftotext and unrtf (scripts/setup-deps) are needed");
    const ReportDocument doc = shippedReport(s, TReportKind::Customer);
    write(doc, ExportFormat::Pdf, path("r.pdf"));
    write(doc, ExportFormat::Rtf, path("r.rtf"));
    // -enc UTF-8 makes pdftotext write UTF-8, and the trailing "-" sends the text to standard
    // output, where run captures it.
    const QString pdf = run(QString::fromStdString(pdftotext), {"-enc", "UTF-8", path("r.pdf"), "-"});
    expectFigures(pdf, "pdftotext");
    // unrtf needs the patched settings from unrtfText before the Chinese text comes through.
    const QString rtf = unrtfText(QString::fromStdString(unrtf), path("r.rtf"), dir);
    expectFigures(rtf, "unrtf");
}

TEST_F(Exports, csvAndHtmlReadBackWithPythonsOwnParsers)
{
    const std::string python = test::FindProgram("python3");
    ZEPORA_REQUIRE(!python.empty(), "python3 is needed");
    const ReportDocument doc = shippedReport(s, TReportKind::Customer);
    write(doc, ExportFormat::Csv, path("r.csv"));
    write(doc, ExportFormat::Html, path("r.html"));

    QFile csvFile(path("r.csv"));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    // The CSV file must start with the three-byte UTF-8 byte order mark.
    EXPECT_TRUE(csvFile.read(3) == QByteArray("\xEF\xBB\xBF"));
    // Each parsed row is joined with '|' into one string, so a whole row can be matched at once.
    const QJsonArray rows = QJsonDocument::fromJson(run(QString::fromStdString(python), {"-c", kCsvReader, path("r.csv")}).toUtf8()).array();
    QStringList lines;
    for (const QJsonValue& row : rows) {
        QStringList cells;
        for (const QJsonValue& c : row.toArray()) cells << c.toString();
        lines << cells.join(QLatin1Char('|'));
    }
    // Each table is its own block with raw figures: the pending order of 2.5 lots, a loss unformatted.
    EXPECT_TRUE(lines.contains(u("挂单"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(u("单号|产品|类型|数量|B/S|下单时间|挂单价|市价|止损")));
    EXPECT_TRUE(lines.contains(u("P250|黄金|EL|2.5|买|2023-03-15 14:24:00|1900|1900|")));
    EXPECT_TRUE(lines.contains(u("地址:|<b>A&B</b> 长安街1号")));
    // The sums row is found by its first and last cells, because the cells in between depend on
    // the layout. The last cell must be the loss as a raw figure, -1234.5, not the printed
    // (1,234.50).
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(u("合计|")) && l.endsWith(u("|-1234.5")); }));

    const QJsonObject html = QJsonDocument::fromJson(run(QString::fromStdString(python), {"-c", kHtmlReader, path("r.html")}).toUtf8()).object();
    expectFigures(html.value("text").toString(), "html.parser");
    // The server's markup is text: no bold element came out of it.
    EXPECT_FALSE(html.value("tags").toArray().contains(QJsonValue(u("b"))));
}

TEST_F(Exports, jpegPagesArePageSizedAndCarryThePrint)
{
    ReportDocument doc = shippedReport(s, TReportKind::Customer);
    int pages = 0;
    // pages receives the number of JPEG pages written; the customer report must fit on one.
    write(doc, ExportFormat::Jpeg, path("r.jpg"), &pages);
    ASSERT_EQ(pages, 1);
    QImage page(path("r.jpg"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(1240, 1754)); // A4 at 150 dots per inch
    // Counts dark pixels (gray below 128) on every second row and column, a quarter of all pixels.
    // For 1240 by 1754 that is 543,740 samples, so a share above 0.005 needs about 2,719 dark
    // samples, and the 0.3 limit rules out a page that is mostly dark.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    const double share = dark / (page.width() * page.height() / 4.0);
    EXPECT_GT(share, 0.005);
    EXPECT_LT(share, 0.3);
}

TEST_F(Exports, aLongReportBreaksIntoPagesAndEveryOutputCountsThem)
{
    const std::string pdftotext = test::FindProgram("pdftotext");
    ZEPORA_REQUIRE(!pdftotext.empty(), "pdftotext (scripts/setup-deps) is needed");
    // Adds 150 open positions, X1000 to X1149, each opened a thousandth of a day after the last,
    // so the customer report's table runs over several pages.
    for (int i = 0; i < 150; ++i) {
        model::TCustBillItem* b = s.dm->Bills->Add();
        b->BillId = "X" + std::to_string(1000 + i);
        b->Symbol = "XAUUSD";
        b->Amount = 100;
        b->dtOpen = ReportSession::kDay + i / 1000.0;
    }
    s.dm->Bills->SymbolsChanged();
    const ReportDocument doc = shippedReport(s, TReportKind::Customer);
    int pages = 0;
    write(doc, ExportFormat::Pdf, path("long.pdf"), &pages);
    EXPECT_GE(pages, 3);
    // Three counts must agree: ReportPageCount, the count the PDF export reported, and the form
    // feeds pdftotext writes, one per page.
    EXPECT_EQ(ReportPageCount(doc), pages);
    const QString pdf = run(QString::fromStdString(pdftotext), {"-enc", "UTF-8", path("long.pdf"), "-"});
    EXPECT_EQ(pdf.count(QLatin1Char('\f')), pages);
    // X1149 is the last position added, so finding it shows no row was dropped at the end.
    EXPECT_TRUE(pdf.contains(QStringLiteral("X1149")));
    // The last page must carry its number as N / N, for example 3 / 3 for three pages, with any
    // spacing around the slash.
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("%1\\s*/\\s*%1").arg(pages))));
    write(doc, ExportFormat::Jpeg, path("long.jpg"));
    // JpegPageFiles lists the files a multi-page JPEG export writes; the last one is the base name
    // with _N added, for example long_3.jpg for three pages.
    const QStringList files = JpegPageFiles(path("long.jpg"), pages);
    EXPECT_EQ(files.last(), path("long_%1.jpg").arg(pages));
    for (const QString& f : files) EXPECT_FALSE(QImage(f).isNull()) << f.toStdString();
}

TEST_F(Exports, plainTextAlignsColumnsCountingChineseTwice)
{
    // ReportToText returns UTF-8 bytes.
    const QString text = QString::fromUtf8(ReportToText(shippedReport(s, TReportKind::Customer)));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The open-position table: header, rule, three rows, rule, sums; its last column is right-aligned
    // money, so every line of the table ends in the same column.
    const qsizetype at = lines.indexOf(u("未平仓单"));
    ASSERT_GE(at, 0) << text.toStdString();
    // Seven lines follow the heading: header, rule, three rows, rule and sums. Each must match the
    // header's display width, where DisplayWidth counts a Chinese character as two columns: 黄金ab
    // is 2+2+1+1 = 6.
    const int width = DisplayWidth(lines[at + 1]);
    for (qsizetype i = at + 1; i <= at + 7; ++i) EXPECT_EQ(DisplayWidth(lines[i]), width) << lines[i].toStdString();
    // The fourth line after the heading is the second data row, B300, whose id is padded with
    // spaces up to the product column.
    EXPECT_TRUE(lines[at + 4].startsWith(u("B300   黄金"))) << lines[at + 4].toStdString();
    EXPECT_TRUE(lines[at + 4].endsWith(u("(1,234.50)")));
    EXPECT_EQ(DisplayWidth(u("黄金ab")), 6);
}

TEST_F(Exports, aRefusedQueryShowsItsNoteInThePrint)
{
    const std::string pdftotext = test::FindProgram("pdftotext");
    ZEPORA_REQUIRE(!pdftotext.empty(), "pdftotext (scripts/setup-deps) is needed");
    // The server now answers the fund query with a refusal, so the activity report's fund section
    // has no data. The PDF must still show the section title and kNote.
    s.refuse(ReportSession::kFunds);
    write(shippedReport(s, TReportKind::Activity), ExportFormat::Pdf, path("refused.pdf"));
    const QString pdf = run(QString::fromStdString(pdftotext), {"-enc", "UTF-8", path("refused.pdf"), "-"});
    EXPECT_TRUE(pdf.contains(u("资金明细")));
    EXPECT_TRUE(pdf.contains(kNote)) << pdf.toStdString();
}

TEST_F(Exports, textsAreSafeToOpenInASpreadsheetAndFiguresStayFigures)
{
    const std::string python = test::FindProgram("python3");
    ZEPORA_REQUIRE(!python.empty(), "python3 is needed");
    // U+FFFD is what the expected outputs show in place of the tab, carriage return, escape and
    // newline characters inside a cell.
    const QString bad = QString(QChar(0xFFFD));
    // Each case pairs a cell with what the CSV reader must get back. A text starting with =, +, -
    // or @ gets a leading apostrophe, and a leading tab or carriage return is replaced and then
    // prefixed too. Texts that read as figures, such as -1,234.50 and +3%, and text with = in the
    // middle stay as they are.
    const struct {
        QString text, csv; // the cell as written, the cell a spreadsheet reader gets
    } cases[] = {
        {u("=HYPERLINK(\"http://x\",\"y\")"), u("'=HYPERLINK(\"http://x\",\"y\")")},
        {u("=1+2"), u("'=1+2")},
        {u("+1+2"), u("'+1+2")},
        {u("-2+3+cmd|' /C calc'!A0"), u("'-2+3+cmd|' /C calc'!A0")},
        {u("@SUM(A1)"), u("'@SUM(A1)")},
        {u("\t=1"), u("'") + bad + u("=1")},
        {u("\r=1"), u("'") + bad + u("=1")},
        {u("a\x1b[2Jb\nc"), u("a") + bad + u("[2Jb") + bad + u("c")},
        {u("-1,234.50"), u("-1,234.50")},
        {u("+3%"), u("+3%")},
        {u("黄金 = 1"), u("黄金 = 1")},
    };
    // A hand-built document: each case text goes into the title box as a value under the label
    // @label and into the table's first column. The second column holds a Number cell whose raw
    // value, -1234.5, must be what the CSV holds.
    ReportDocument doc;
    doc.title = u("</title><script>alert(1)</script>");
    ReportTitleBox box{u("=title"), {}, {}};
    ReportTable table;
    table.headers = {u("text"), u("number")};
    for (const auto& c : cases) {
        box.left.push_back({u("@label"), c.text});
        table.rows.push_back({ReportCell{c.text}, ReportCell{u("(1,234.50)"), ReportCell::Kind::Number, -1234.5}});
    }
    doc.blocks = {box, table};
    write(doc, ExportFormat::Csv, path("s.csv"));
    write(doc, ExportFormat::Html, path("s.html"));

    const QJsonArray rows = QJsonDocument::fromJson(run(QString::fromStdString(python), {"-c", kCsvReader, path("s.csv")}).toUtf8()).array();
    QStringList boxValues, cells, figures;
    for (const QJsonValue& row : rows) {
        const QJsonArray r = row.toArray();
        // Box rows are known by their label, which is itself escaped to '@label. Every other
        // two-cell row except the header row is a table row.
        if (r.size() == 2 && r[0].toString() == u("'@label")) boxValues << r[1].toString();
        if (r.size() == 2 && r[0].toString() != u("'@label") && r[0].toString() != u("text")) {
            cells << r[0].toString();
            figures << r[1].toString();
        }
    }
    // Exactly one box value and one table cell per case, in order, so cells[i] and boxValues[i]
    // both pair with cases[i].
    ASSERT_EQ(cells.size(), std::size(cases)) << QJsonDocument(rows).toJson().toStdString();
    ASSERT_EQ(boxValues.size(), std::size(cases));
    // The first CSV row starts with the box title, escaped the same way as the cells.
    EXPECT_EQ(rows[0].toArray()[0].toString(), u("'=title"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cells[i], cases[i].csv) << cases[i].text.toStdString();
        EXPECT_EQ(boxValues[i], cases[i].csv) << cases[i].text.toStdString();
        EXPECT_EQ(figures[i], u("-1234.5"));
    }

    // Plain text: the same cells with their control characters replaced, no apostrophe.
    const QString text = QString::fromUtf8(ReportToText(doc));
    // In plain text, newline is the only character allowed below 0x20.
    for (QChar c : text) EXPECT_TRUE(c == QLatin1Char('\n') || c.unicode() >= 0x20) << "control " << int(c.unicode());
    EXPECT_TRUE(text.contains(u("a") + bad + u("[2Jb") + bad + u("c")));
    // Plain text gets no apostrophe prefix: the formula text appears exactly as written.
    EXPECT_TRUE(text.contains(u("=HYPERLINK(\"http://x\",\"y\")")));

    // HTML: the title is text.
    const QJsonObject html = QJsonDocument::fromJson(run(QString::fromStdString(python), {"-c", kHtmlReader, path("s.html")}).toUtf8()).object();
    // The title is escaped into text, so no script element is parsed and the whole title string
    // appears in the character data.
    EXPECT_FALSE(html.value("tags").toArray().contains(QJsonValue(u("script"))));
    EXPECT_TRUE(html.value("text").toString().contains(doc.title)) << html.value("text").toString().toStdString();
}
