// The account reports against a real zepora-dealer seeded with trades, a partial close, pending
// orders and fund movements: the modal progress dialog while the data is gathered, the preview and
// its exports read back, and zepora-cli statement writing the same figures as the preview's PDF.
#include "account/AccountTestSupport.h"
#include "app/ReportsInstall.h"
#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "serial/TSYSResources.h"
#include "reports/TAccountReports.h"
#include "reports/preview/AccountReportWindow.h"
#include "reports/preview/TfrmReportPreview.h"
#include "support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/account/AccountDialogs.h"
#include "ui/account/TfrmAccountRpt.h"
#include "ui/common/Screenshot.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <functional>

using namespace zepora;
using session::TReportKind;

namespace {

// Wraps QString::fromUtf8 so that the UTF-8 literals for titles, section headings and instrument
// names compare as text against the report output.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The path to zepora-cli is fixed at build time through ZEPORA_CLI_PATH. It is empty when the
// build does not define it, and seed() turns that into its skip reason.
QString cliProgram()
{
#ifdef ZEPORA_CLI_PATH
    return QStringLiteral(ZEPORA_CLI_PATH);
#else
    return QString();
#endif
}

// Resolves a layout file name against the ZEPORA_REPORT_LAYOUTS folder. It returns the full path
// when that file exists and an empty string otherwise.
reports::TAccountReports::Locator shippedLayouts()
{
    return [](const std::string& name) {
        const QString path = QDir(QStringLiteral(ZEPORA_REPORT_LAYOUTS)).filePath(QString::fromStdString(name));
        return QFile::exists(path) ? path.toStdString() : std::string();
    };
}

// Saves a PNG of the widget into report-shots under the current directory, creating the folder
// first. A failed grab is a non-fatal failure that carries the grab's error text, and the test
// goes on.
void shot(QWidget* w, const QString& name)
{
    const QString dir = QDir::current().filePath(QStringLiteral("report-shots"));
    QDir().mkpath(dir);
    QString error;
    EXPECT_TRUE(ui::GrabToPng(w, dir + QLatin1Char('/') + name + QStringLiteral(".png"), &error))
        << error.toStdString();
}

// Runs `act` on the report preview once it is the modal window, then closes it.
void onPreview(const std::function<void(reports::TfrmReportPreview&)>& act)
{
    // The timer is on the heap and has no parent because the caller returns before the preview
    // exists: the preview opens modally inside ShowAccountReport, whose nested event loop keeps
    // delivering these ticks. The timer deletes itself on the first match.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Any other modal window, such as the progress dialog, fails the cast and is skipped until
        // the next tick.
        auto* preview = dynamic_cast<reports::TfrmReportPreview*>(QApplication::activeModalWidget());
        if (!preview) return;
        // The timer stops before act runs, so a tick that arrives while act processes events
        // cannot run act on the same preview a second time.
        timer->stop();
        timer->deleteLater();
        act(*preview);
        // Closing the preview ends its modal loop, which lets the blocked ShowAccountReport call
        // return to the test.
        preview->actClose->trigger();
    });
    timer->start();
}

// The signed-in session of DEMO1 with the dealer seeded through zepora-cli and its operator input.
struct ReportDealer : test::SignedIn {
    // Holds exported files and CLI output; it is removed together with the object.
    QTemporaryDir files;
    // The whole-day part of the date-time at seeding, used as the report period; it stays 0 until
    // seed() runs.
    double today = 0;
    QString gold; // the gold position, partly closed

    // Runs zepora-cli as DEMO1 against this dealer's trade and tick ports and parses the first
    // stdout line as a JSON object. The result is an empty object when that line is not one. A
    // non-zero exit is a non-fatal failure that reports the arguments and stderr, and the exit
    // code is also written to `code` when it is given.
    QJsonObject cli(const QStringList& args, int* code = nullptr)
    {
        QProcess p;
        p.start(cliProgram(), QStringList{"--trade-port", QString::number(dealer->tradePort()), "--tick-port",
                                          QString::number(dealer->tickPort()), "--timeout-ms", "5000", "--user",
                                          "DEMO1", "--password", "demo1"} + args);
        // The event loop keeps running meanwhile, so the session's own link stays alive.
        if (!test::waitFor([&] { return p.state() == QProcess::NotRunning; }, 60000)) p.kill();
        if (code) *code = p.exitCode();
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        // For example, a buy prints a line carrying "bill", and that bill feeds the following
        // close command.
        return QJsonDocument::fromJson(out.split('\n').value(0)).object();
    }

    // Seeds the account in order: buy 3 gold, close 1 lot of it (2 stay open under the same bill),
    // buy 1 silver, sell 1 EURUSD and close it whole, then place the 2.5 lot gold order at 1000.
    // Any failure returns false with why set.
    bool seed()
    {
        // This has to be set before start(), because start() hands dealerArgs to the dealer it
        // launches.
        dealerArgs = QStringList{QStringLiteral("--tick-interval"), QStringLiteral("0")}; // still prices
        if (!start()) return false;
        // The comma expression both records the reason and returns false.
        if (cliProgram().isEmpty()) return why = "this build has no zepora-cli", false;
        // The floor drops the time of day, so the period runs from the day's start.
        today = std::floor(core::NowDateTime());
        gold = cli({"buy", "XAUUSD", "3"}).value("bill").toString();
        // Closes one of the three lots, which leaves 2 open under the same bill; the CSV check
        // later expects exactly that.
        cli({"close", gold, "1"});
        cli({"buy", "XAGUSD", "1"});
        const QString eur = cli({"sell", "EURUSD", "1"}).value("bill").toString();
        // Without a lot count the whole sale is closed.
        cli({"close", eur});
        // At 1000 this is the 2.5 lot order that the customer report lists as pending. The session
        // loaded before seeding, so customer, open bills (state 1) and pending orders (state 2)
        // are read again below.
        cli({"buy", "XAUUSD", "2.5", "--at", "1000"});
        // The session sees the seeded account and bills as after a fresh load.
        if (!dm->Trading->GetCustomer("DEMO1", *dm->Customer, why) ||
            !dm->Trading->QueryBillsByState("DEMO1", 1, why, *dm->Bills) ||
            !dm->Trading->QueryBillsByState("DEMO1", 2, why, *dm->Pending))
            return why = "the seeded bills could not be read back", false;
        return true;
    }
};

// Extracts the PDF's text in layout mode to stdout, waiting up to 30 s. A run that is missing or
// unfinished yields whatever was read, possibly empty.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QString::fromStdString(test::FindProgram("pdftotext")), {"-layout", "-enc", "UTF-8", path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a print without the time it was printed.
QString withoutPrintTime(QString text)
{
    // Any four-digit, two-digit, two-digit date joined by dots and followed by hours and minutes
    // becomes <printed>. Prints made a minute apart therefore compare equal, and every other stamp
    // in that form is masked as well.
    static const QRegularExpression printed(QStringLiteral("\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d"));
    return text.replace(printed, QStringLiteral("<printed>"));
}

} // namespace

// Opens a Customer report for today on an unseeded account. A zero-delay shot runs inside the
// first nested loop of the gathering, where it records the modal window and tries a second report
// while the first is busy.
TEST(ReportWindows, gatheringTakesTheInputAndRefusesASecondReport)
{
    ReportDealer s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    reports::TAccountReports layouts(shippedLayouts());
    QString modalName;
    // Starts as NonModal so that the modality check fails if no modal window was seen.
    Qt::WindowModality modality = Qt::NonModal;
    // Starts as true so the test fails if the shot never ran.
    bool second = true;
    // Fires inside the first query's wait.
    QTimer::singleShot(0, [&] {
        // When no modal widget is up, modalName stays empty and the name check below fails.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modalName = modal->objectName();
            modality = modal->windowModality();
        }
        EXPECT_TRUE(reports::AccountReportBusy());
        // While a report is busy this call has to return false straight away; the dates and
        // options passed do not matter.
        second = reports::ShowAccountReport(nullptr, *s.dm, layouts, TReportKind::Activity, 0, 0, {});
    });
    int pages = 0;
    // Registered before the report starts, because the preview's loop runs inside
    // ShowAccountReport.
    onPreview([&](reports::TfrmReportPreview& p) { pages = p.PageCount(); });
    const double today = std::floor(core::NowDateTime());
    // Returns only after onPreview has closed the preview.
    EXPECT_TRUE(reports::ShowAccountReport(nullptr, *s.dm, layouts, TReportKind::Customer, today, today, {}));
    EXPECT_EQ(modalName, QStringLiteral("frmReportProgress"));
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_FALSE(second);
    EXPECT_EQ(pages, 1);
    // The busy flag clears once the first report's flow has returned.
    EXPECT_FALSE(reports::AccountReportBusy());
}

TEST(ReportWindows, previewExportsTheFiguresThatTheCommandLineWritesToo)
{
    ReportDealer s;
    ZEPORA_REQUIRE(s.seed(), s.why);
    ZEPORA_REQUIRE(!test::FindProgram("pdftotext").empty(), "pdftotext (scripts/setup-deps) is needed");
    test::MessageBoxRecorder boxes;
    reports::TAccountReports layouts(shippedLayouts());
    const QString previewPdf = s.files.filePath("preview.pdf"), previewCsv = s.files.filePath("preview.csv");
    // Inside the preview: render the pages, take a screenshot, export the PDF through its menu
    // action with the save dialog hooked, unhook, then export the CSV directly.
    onPreview([&](reports::TfrmReportPreview& p) {
        p.View()->updatePreview();
        shot(&p, QStringLiteral("customer-preview"));
        // The hook stands in for the save dialog. It checks that the suggested name ends with the
        // report's title file name and answers with the temporary path.
        reports::SetReportSaveFileHook([&](QWidget*, const QString&, const QString& suggested, const QString&) {
            EXPECT_TRUE(suggested.endsWith(u("客户报表.pdf"))) << suggested.toStdString();
            return previewPdf;
        });
        p.actExportPdf->trigger();
        // Cleared straight away so that no later export reaches a hook that captures this lambda's
        // references.
        reports::SetReportSaveFileHook({});
        EXPECT_TRUE(p.ExportTo(reports::ExportFormat::Csv, previewCsv));
    });
    ASSERT_TRUE(reports::ShowAccountReport(nullptr, *s.dm, layouts, TReportKind::Customer, s.today, s.today, {}));
    // Any message box, an export failure included, would have been recorded here.
    EXPECT_TRUE(boxes.shown().empty());

    // The CLI takes the day in yyyy-mm-dd form with '-' as the separator.
    const QString day = QString::fromStdString(core::FormatDateTime("yyyy-mm-dd", s.today, '-'));
    const QString cliPdf = s.files.filePath("cli.pdf");
    // Writes the same customer statement for the same day to a PDF and prints one JSON line
    // holding the file and the page count.
    const QJsonObject printed = s.cli({"statement", "customer", "--from", day, "--to", day, "--format", "pdf", "--out", cliPdf});
    EXPECT_EQ(printed.value("file").toString(), cliPdf);
    EXPECT_EQ(printed.value("pages").toInt(), 1);

    const QString preview = pdfText(previewPdf);
    // Both texts are masked and split into lines. The sizes are compared separately because the
    // loop below covers only the shorter list.
    const QStringList cliLines = withoutPrintTime(pdfText(cliPdf)).split(QLatin1Char('\n'));
    const QStringList previewLines = withoutPrintTime(preview).split(QLatin1Char('\n'));
    EXPECT_EQ(cliLines.size(), previewLines.size());
    for (qsizetype i = 0; i < std::min(cliLines.size(), previewLines.size()); ++i)
        EXPECT_EQ(cliLines[i].toStdString(), previewLines[i].toStdString()) << "line " << i;
    // Today's trades are in: the partial close and the closed sale, the open gold (3 - 1 lots) and
    // silver, the pending order of 2.5 lots; gold prices with two decimals, silver with four.
    QFile csv(previewCsv);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV rows end in CRLF.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    // Returns the first line that starts with the prefix, split at commas, or an empty list when
    // no line does.
    const auto row = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start)) return l.split(QLatin1Char(','));
        return QStringList();
    };
    // The closed-bills heading stands alone on its line, so its row has exactly one field.
    EXPECT_EQ(row(u("已平仓单")).size(), 1);
    // The trailing comma anchors the bill, so a longer bill that begins with the same digits does
    // not match. The third field is the lots left open: 3 bought − 1 closed = 2.
    const QStringList goldOpen = row(s.gold + QLatin1Char(','));
    ASSERT_GE(goldOpen.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(goldOpen[2], QStringLiteral("2"));
    // The pending 2.5 lot buy may appear under either order-type code.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.contains(u(",黄金,EL,2.5,买,")) || l.contains(u(",黄金,ES,2.5,买,"));
    })) << lines.join('\n').toStdString();
    // The patterns assume a gold quote from 1,900 to 1,999 shown with a thousands separator and
    // two decimals, and a silver quote of two integer digits with four decimals.
    static const QRegularExpression goldPrice(u("黄金\\s.*\\s1,9\\d\\d\\.\\d\\d\\s")), silverPrice(u("白银\\s.*\\s\\d\\d\\.\\d{4}\\s"));
    EXPECT_TRUE(preview.contains(goldPrice)) << preview.toStdString();
    EXPECT_TRUE(preview.contains(silverPrice));
    EXPECT_TRUE(preview.contains(u("欧元美元")));
    EXPECT_TRUE(preview.contains(QRegularExpression(QStringLiteral("\\(\\d+\\.\\d\\d\\)")))); // a charge as (x.xx)
}

// Activity report from the day before through today. In its CSV the fund-detail rows must be in
// time order, and the JPEG export must load as an image.
TEST(ReportWindows, activityReportListsFundMovementsByTime)
{
    ReportDealer s;
    ZEPORA_REQUIRE(s.seed(), s.why);
    test::MessageBoxRecorder boxes;
    reports::TAccountReports layouts(shippedLayouts());
    const QString csvPath = s.files.filePath("activity.csv");
    onPreview([&](reports::TfrmReportPreview& p) {
        p.View()->updatePreview();
        shot(&p, QStringLiteral("activity-preview"));
        EXPECT_TRUE(p.ExportTo(reports::ExportFormat::Csv, csvPath));
        EXPECT_TRUE(p.ExportTo(reports::ExportFormat::Jpeg, s.files.filePath("activity.jpg")));
    });
    ASSERT_TRUE(reports::ShowAccountReport(nullptr, *s.dm, layouts, TReportKind::Activity, s.today - 1, s.today, {}));
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    // The section heading must sit on a line of its own.
    const qsizetype at = lines.indexOf(u("资金明细"));
    ASSERT_GE(at, 0);
    QStringList times;
    // Starts two lines past the heading, skipping the heading and the line after it, and reads up
    // to the first line starting with the total marker or to the end of the file. The first field
    // of each row is its time.
    for (qsizetype i = at + 2; i < lines.size() && !lines[i].startsWith(u("合计")); ++i) times << lines[i].section(',', 0, 0);
    EXPECT_GE(times.size(), 4); // the opening deposit, a charge and the results of today's closes
    QStringList sorted = times;
    // This is a plain string sort. It matches time order when all the times share one fixed-width
    // format.
    sorted.sort();
    EXPECT_EQ(times, sorted);
    // A null image means the file is missing or could not be decoded.
    EXPECT_FALSE(QImage(s.files.filePath("activity.jpg")).isNull());
}

// The main window's report actions: each asks the period first (nothing happens when it is cancelled),
// then previews its own report with its own layout.
TEST(ReportWindows, reportActionsAskThePeriodThenPreviewTheirReport)
{
    ReportDealer s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    // The explorer gets the account dialogs and the report actions installed into its hooks, with
    // the shipped layouts.
    ui::TfrmExplorer window(*s.dm);
    ui::InstallAccountDialogs(window, *s.dm);
    app::InstallAccountReports(window.Hooks, *s.dm, &window, shippedLayouts());
    QStringList previews; // the text export of every preview shown
    // Unlike onPreview, this watch keeps running for the whole test. Each modal preview it finds
    // is exported as text to previewN.txt and appended to previews (empty if the file cannot be
    // read), then closed.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* preview = dynamic_cast<reports::TfrmReportPreview*>(QApplication::activeModalWidget());
        if (!preview) return;
        const QString path = s.files.filePath(QStringLiteral("preview%1.txt").arg(previews.size()));
        EXPECT_TRUE(preview->ExportTo(reports::ExportFormat::Text, path));
        QFile text(path);
        previews << (text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString());
        preview->actClose->trigger();
    });
    watch.start(20);
    // Builds a ModalDriver callback that expects the period dialog and clicks the named button in
    // it.
    const auto click = [](const char* button) {
        return [button](QWidget* d) {
            EXPECT_NE(qobject_cast<ui::TfrmAccountRpt*>(d), nullptr);
            d->findChild<QPushButton*>(QLatin1String(button))->click();
        };
    };
    // Each action is paired with the section heading that its own preview has to contain.
    const std::pair<QAction*, const char*> actions[] = {{window.actAccountRpt1, "已平仓单"},
                                                        {window.actAccountRpt2, "资金明细"}};
    for (const auto& [action, section] : actions) {
        const qsizetype before = previews.size();
        // Cancelling: the period dialog must open, but no preview follows, so the count stays
        // where it was.
        test::ModalDriver cancel(click("btnCancel"));
        action->trigger();
        ASSERT_TRUE(cancel.opened());
        EXPECT_EQ(previews.size(), before);
        // Confirming yields exactly one more preview.
        test::ModalDriver confirm(click("btnOk"));
        action->trigger();
        ASSERT_TRUE(confirm.opened());
        ASSERT_EQ(previews.size(), before + 1);
        EXPECT_TRUE(previews.back().contains(u(section))) << previews.back().toStdString();
    }
    // The first action's preview lacks the fund-detail section, which shows that the two actions
    // print with different layouts.
    EXPECT_FALSE(previews[0].contains(u("资金明细")));
    EXPECT_TRUE(boxes.shown().empty());
}

// A debug start has no layout designer: the layout the report prints with is written to its layout file
// (in the data folder) when there is none, before the preview opens; the next report reads it back.
TEST(ReportWindows, debugStartWritesTheEffectiveLayoutWhenThereIsNone)
{
    ReportDealer s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    s.dm->SaveLanguageOnExit = true;
    // Built without a locator, so the reports here have no shipped layout files to find.
    reports::TAccountReports layouts;
    // The controller's data folder is the test home, so the layout file is expected there.
    const QString file = QString::fromStdString(s.home.path()) + QStringLiteral("/zep_RptCustTrade_cs.dat");
    ASSERT_FALSE(QFile::exists(file));
    bool writtenFirst = false;
    // The file must already exist when the preview opens, not only after the preview closes.
    onPreview([&](reports::TfrmReportPreview&) { writtenFirst = QFile::exists(file); });
    const double today = std::floor(core::NowDateTime());
    ASSERT_TRUE(reports::ShowAccountReport(nullptr, *s.dm, layouts, TReportKind::Activity, today, today, {}));
    EXPECT_TRUE(writtenFirst);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The written bytes are exactly the built-in layout's source.
    EXPECT_EQ(written.readAll(), layouts.BuiltInLayout().source);
    // Only the layout of the report that was shown is written; the other layout file name stays
    // absent.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(s.home.path()) + QStringLiteral("/zep_RptCustSingle_cs.dat")));
}

// The preview's and the report flow's texts come from the language table; each file has them all, the
// simplified one with the code's own texts.
TEST(ReportWindows, everyReportTextIsInEachLanguageFile)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    serial::TSYSResources defaults;
    { reports::TfrmReportPreview preview(reports::ReportDocument{}, &defaults, {}); }
    std::vector<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < defaults.Count(); ++i)
        if (defaults.Items(i)->ClassId == "frmReportPreview")
            keys.emplace_back(defaults.Items(i)->ResID, defaults.GetText("frmReportPreview", defaults.Items(i)->ResID, ""));
    // At least 14 preview texts are expected.
    EXPECT_GE(keys.size(), 14u);
    // The flow keys have no code text here, so the check for them is presence only.
    for (const char* flowKey : {"Gathering", "GatheringCaption", "MissingData", "ExportCaption", "ExportFailed", "Exported"})
        keys.emplace_back(flowKey, "");
    for (const char* language : {"Simplified", "Traditional", "English"}) {
        serial::TSYSResources table;
        table.FileName = home.path() + "/" + language + ".lng";
        table.LoadFromFile();
        for (const auto& [key, text] : keys) {
            // The "\x01" fallback is a text no file would hold, so a missing key shows up as that
            // value.
            const std::string found = table.GetText("frmReportPreview", key, "\x01");
            EXPECT_NE(found, "\x01") << language << " lacks " << key;
            // Only the simplified file must repeat the code's own texts; keys with an empty code
            // text skip this check.
            if (std::string_view(language) == "Simplified" && !text.empty()) {
                EXPECT_EQ(found, text) << key;
            }
        }
    }
}
