// The chart pane's formula commands on a real chart: the pane's formula with its notes, the editor and
// the notes dialog, formula files, raw-data files and the table export.
#include "chart/control/TGP.h"
#include "chart/editors/ChartFormulaCommands.h"
#include "chart/editors/ChartFormulaMenu.h"
#include "chart/editors/TEditFunc1.h"
#include "chart/editors/TNotes.h"
#include "core/Gbk.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "formula/library/TableExport.h"
#include "formula/library/TextUtil.h"
#include "formula/runtime/TGS.h"
#include "formula/support/TableColumns.h"
#include "gui/editors/EditorHarness.h"
#include "gui/support/GuiHarness.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

using namespace zepora;
using chart::ChartFormulaCommands;
using chart::TGP;

namespace {

// Builds a QString from UTF-8, so the Chinese literals below compare equal to the texts the
// commands show and the file names they propose.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Returns the whole file, or an empty array when it can't be opened, so a file that was never
// written fails the byte comparisons instead of stopping the test.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A shown daily chart of "XAU" with 60 bars and the shipped library; its template is given.
struct Chart {
    // The series are loaded before the indicators are added and the template applied, so every
    // pane's formula runs over all 60 bars from the start.
    explicit Chart(std::vector<std::string> names)
        : commands(*gp)
    {
        host.resize(800, 500);
        gp->setParent(&host);
        gp->resize(800, 500);
        formula::LoadDefaultIndicators(lib);
        gp->SetIndicatorLibrary(&lib);
        // Chart messages pass through core::GbkToUtf8 so they can be compared with u(...)
        // literals.
        gp->OnMessage = [this](TGP&, const std::string& text) { messages.append(u(core::GbkToUtf8(text).c_str())); };
        host.show();
        std::vector<double> date, time, open, high, low, close;
        // Each bar opens at the value the close formula gives for the bar before, and spans one
        // unit beyond its body; for bar 0: close 100, open 100 + 10·sin(-1/7) ≈ 98.58, high 101,
        // low ≈ 97.58.
        for (int i = 0; i < 60; ++i) {
            date.push_back(20240101 + i);
            time.push_back(0);
            close.push_back(100 + 10 * std::sin(i / 7.0));
            open.push_back(100 + 10 * std::sin((i - 1) / 7.0));
            high.push_back(std::max(open.back(), close.back()) + 1);
            low.push_back(std::min(open.back(), close.back()) - 1);
        }
        for (const auto& [name, values] : {std::pair{"date", &date}, {"time", &time}, {"open", &open},
                                           {"high", &high}, {"low", &low}, {"close", &close}})
            gp->LoadSeries(name, values->data(), 60, std::string_view(name) == "close");
        // This previous close is checked again after a raw-data file carries it to another chart.
        gp->SetPrevClose(99.5);
        gp->SetStkLabel("XAU");
        gp->SetZhouQi(chart::TWeekStyle::wsDay);
        for (const std::string& name : names)
            gp->AddIndicator(name, false);
        gp->ApplyTemplate();
    }
    std::string source(int pane) { return gp->Engine(pane).SourceText(); }

    QWidget host;
    // Once parented to host in the constructor, the TGP is deleted by host; the pointer itself is
    // never deleted here.
    TGP* gp = new TGP;
    formula::TIndicators lib;
    // Declared after gp, so commands(*gp) in the constructor sees the TGP already created, since
    // members initialise in declaration order.
    ChartFormulaCommands commands;
    QStringList messages;
};

// Used to compare texts as lists of lines, for instance a saved CRLF file against an engine's
// source list.
std::vector<std::string> lines(const std::string& text)
{
    return formula::splitLines(text);
}

} // namespace

TEST(ChartFormulaCommands, aPanesFormulaIsItsSourceWithTheNotesOfItsIndicators)
{
    Chart c({"MA", "MACD"});
    // MACD is the second indicator, so it sits in pane 1; MA went to pane 0, as the check on
    // PaneIndicator(0) shows.
    const std::string macd = c.commands.PaneFormula(1);
    EXPECT_EQ(macd.substr(0, c.source(1).size()), c.source(1));
    const auto all = lines(macd);
    // The notes follow the source as lines starting with '*', and MACD's third note is the last
    // line of the text.
    EXPECT_EQ(all.back(), core::Utf8ToGbk("*3.价格创新高而DIF未创新高为顶背离,反之为底背离。"));
    // Four note lines in all; for an empty line l[0] yields '\0', not a star, because
    // std::string's operator[] at size() is defined.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l[0] == '*'; }), 4);
    // The price pane: the overlay's run text and its notes; a pane not shown has none.
    EXPECT_EQ(c.commands.PaneFormula(0).substr(0, c.source(0).size()), c.source(0));
    EXPECT_EQ(c.gp->PaneIndicator(0), "MA");
    EXPECT_EQ(c.commands.PaneFormula(2), "");
}

TEST(ChartFormulaCommands, wfcFilesRoundTripThroughAnotherChart)
{
    test::TerminalHome home;
    test::EditorPrompts prompts;
    Chart from({"MACD"});
    // The proposed name is the pane's indicator name plus .WFC in the terminal home; the answer
    // given back is a different name without an extension.
    const QString path = home.file(u("macd"));
    prompts.files = {path};
    ASSERT_TRUE(from.commands.SaveFormula(1));
    EXPECT_EQ(prompts.fileFilters.value(0), u("WFC File (*.WFC)"));
    EXPECT_EQ(prompts.proposedFiles.value(0), home.file(u("MACD.WFC")));
    const QByteArray saved = fileBytes(path + u(".WFC")); // a name without extension gets one
    // The saved bytes are the pane formula, notes included, with CRLF between lines and one more
    // after the last.
    EXPECT_EQ(saved.toStdString(), formula::joinCrLf(lines(from.commands.PaneFormula(1))) + "\r\n");

    Chart to({"KDJ"});
    prompts.files = {path + u(".WFC")};
    ASSERT_TRUE(to.commands.OpenFormula(1));
    EXPECT_EQ(to.gp->Engine(1).SourceList(), lines(saved.toStdString()));
    EXPECT_EQ(to.gp->Engine(1).CodeList(), from.gp->Engine(1).CodeList());
    // Opening a file detaches pane 1 from the library, so it no longer names KDJ. The engine still
    // takes its display name from the file's text.
    EXPECT_EQ(to.gp->PaneIndicator(1), "");
    EXPECT_EQ(to.gp->Engine(1).IndicatorName, core::Utf8ToGbk("平滑异同平均线"));
    // The notes came along as comment lines; saving again gives the same bytes.
    prompts.files = {home.file(u("again.WFC"))};
    ASSERT_TRUE(to.commands.SaveFormula(1));
    EXPECT_EQ(fileBytes(home.file(u("again.WFC"))), saved);
}

TEST(ChartFormulaCommands, binFilesCarryTheSeriesAndThePanesFormulaToAnotherChart)
{
    test::TerminalHome home;
    test::EditorPrompts prompts;
    Chart from({"MACD"});
    prompts.files = {home.file(u("xau.bin"))};
    ASSERT_TRUE(from.commands.SaveData(1));
    EXPECT_EQ(prompts.fileFilters.value(0), u("Data File (*.BIN)"));
    // The proposed name joins the chart label with the period's text.
    EXPECT_EQ(prompts.proposedFiles.value(0), home.file(u("XAU_日线.bin")));

    Chart to({"KDJ", "RSI"});
    // A different label on the target shows which parts of the chart's state the file replaces and
    // which it does not.
    to.gp->SetStkLabel("EUR");
    prompts.files = {home.file(u("xau.bin"))};
    // The file is loaded into pane 2 although it was saved from pane 1. The price series go to
    // engine 0 and the formula to the pane named in the call.
    ASSERT_TRUE(to.commands.LoadData(2));
    const formula::TGS& a = from.gp->Engine(0);
    const formula::TGS& b = to.gp->Engine(0);
    ASSERT_EQ(b.DataSeries().size(), a.DataSeries().size());
    // Every price series must arrive with the same name, the same count and exactly the same
    // values, compared with std::equal.
    for (std::size_t i = 0; i < a.DataSeries().size(); ++i) {
        const formula::Tbian& x = *a.DataSeries()[i];
        const formula::Tbian& y = *b.DataSeries()[i];
        EXPECT_EQ(y.name(), x.name());
        ASSERT_EQ(y.count(), x.count());
        EXPECT_TRUE(std::equal(x.values(), x.values() + x.count(), y.values())) << x.name();
    }
    // The file also carries the previous close, while pane 1 keeps KDJ and the label stays EUR.
    EXPECT_EQ(b.PreviousClose, 99.5);
    EXPECT_EQ(to.gp->Engine(2).CodeList(), from.gp->Engine(1).CodeList());
    EXPECT_EQ(to.gp->PaneIndicator(1), "KDJ");
    EXPECT_EQ(to.gp->Props().StkLabel, "EUR");
    // Live bars leave the file's data alone until the chart loads its own again.
    EXPECT_TRUE(to.gp->HoldsFileData());
    to.gp->UpdateSeries("close", true, true, 1.0);
    EXPECT_EQ(to.gp->BarCount(), 60);
    // ClearChart is what ends the file-data state.
    to.gp->ClearChart();
    EXPECT_FALSE(to.gp->HoldsFileData());
}

TEST(ChartFormulaCommands, exportWritesThePanesDataTable)
{
    test::TerminalHome home;
    test::EditorPrompts prompts;
    Chart c({"MACD"});
    prompts.files = {home.file(u("t.txt"))};
    ASSERT_TRUE(c.commands.ExportData(1));
    // The proposed export name adds the pane's indicator to the label and period. The table
    // written must match FormatTable of that pane's engine byte for byte.
    EXPECT_EQ(prompts.proposedFiles.value(0), home.file(u("XAU_日线_MACD.txt")));
    EXPECT_EQ(fileBytes(home.file(u("t.txt"))).toStdString(), formula::FormatTable(c.gp->Engine(1)));
}

// A pane's formula writes prices into its own copies; the export shows what it wrote, the bars stay.
TEST(ChartFormulaCommands, exportShowsThePricesThePanesFormulaWrote)
{
    test::TerminalHome home;
    test::EditorPrompts prompts;
    Chart c({"MACD"});
    // Volume runs from 1000 to 1590 in steps of 10. It is loaded after construction so the formula
    // below has a vol series to write over.
    std::vector<double> vol(60);
    for (int i = 0; i < 60; ++i)
        vol[static_cast<std::size_t>(i)] = 1000 + 10 * i;
    c.gp->LoadSeries("vol", vol.data(), 60, true);
    // H doubles the high, L subtracts one from the low and V becomes the 3-bar mean of close; X
    // only reads C.
    home.writeFile(u("p.WFC"), "X:=C; H:=H*2; L:=L-1; V:=MA(C,3);\r\n");
    // Both file prompts are answered from this queue in call order: OpenFormula takes p.WFC and
    // ExportData takes t.txt.
    prompts.files = {home.file(u("p.WFC")), home.file(u("t.txt"))};
    ASSERT_TRUE(c.commands.OpenFormula(1));
    ASSERT_TRUE(c.commands.ExportData(1));

    auto columns = formula::testkit::tableColumns(fileBytes(home.file(u("t.txt"))).toStdString());
    const formula::TGS& bars = c.gp->Engine(0);
    // Copies a series of engine 0 by name and returns an empty vector when there is none, which
    // the size assertions then catch. A later series with the same name replaces an earlier match.
    auto shared = [&](const char* name) {
        const formula::Tbian* s = nullptr;
        for (const auto& series : bars.DataSeries())
            if (series->name() == name)
                s = series.get();
        return s ? std::vector<double>(s->values(), s->values() + s->count()) : std::vector<double>{};
    };
    const std::vector<double> high = shared("high"), low = shared("low"), close = shared("close");
    ASSERT_EQ(high.size(), 60u);
    ASSERT_EQ(shared("vol"), vol) << "the chart's own bars are left as they were";
    ASSERT_EQ(columns["high"].size(), 60u);
    ASSERT_EQ(columns["low"].size(), 60u);
    ASSERT_EQ(columns["vol"].size(), 60u);
    for (std::size_t i = 0; i < 60; ++i) {
        // MA(C,3) is expected to average only the bars available at the start. Bar 0 is close[0]
        // and bar 1 is (close[0]+close[1])/2. From bar 2 on it averages bars i-2 to i.
        const double from = static_cast<double>(i >= 2 ? i - 2 : 0);
        double mean = 0;
        for (std::size_t k = static_cast<std::size_t>(from); k <= i; ++k)
            mean += close[k];
        mean /= static_cast<double>(i) - from + 1;
        EXPECT_NEAR(columns["high"][i], high[i] * 2, 1e-6) << "bar " << i;
        EXPECT_NEAR(columns["low"][i], low[i] - 1, 1e-6) << "bar " << i;
        EXPECT_NEAR(columns["vol"][i], mean, 1e-6) << "bar " << i;
    }
}

TEST(ChartFormulaCommands, failuresAreToldAndCancelledDialogsDoNothing)
{
    test::TerminalHome home;
    test::EditorPrompts prompts;
    Chart c({"MACD"});
    const std::string before = c.source(1);
    // The loader does not accept this content as a data file, so LoadData must fail and say so.
    home.writeFile(u("bad.bin"), "NOTAMBERL and more");
    // Each case gives a command, the file the prompt answers with, and the expected start of its
    // single message with %1 filled in by that file. A null start means a cancelled dialog that
    // must show nothing.
    const struct {
        bool (ChartFormulaCommands::*command)(int);
        QString file;
        const char* start;
    } cases[] = {
        {&ChartFormulaCommands::LoadData, home.file(u("bad.bin")), "加载:%1 失败!\n"},
        {&ChartFormulaCommands::OpenFormula, home.file(u("none.WFC")), "加载:%1 失败!\n"},
        {&ChartFormulaCommands::SaveFormula, home.file(u("no/such/dir.WFC")), "保存:%1 失败!\n"},
        {&ChartFormulaCommands::LoadData, QString(), nullptr},
        {&ChartFormulaCommands::SaveData, QString(), nullptr},
    };
    for (const auto& k : cases) {
        prompts.messages.clear();
        // An empty QString answer is how a cancelled file dialog looks to the commands.
        prompts.files = {k.file};
        // Calls the member function through its pointer on the same commands object, each time on
        // pane 1.
        EXPECT_FALSE((c.commands.*k.command)(1)) << k.file.toStdString();
        if (k.start) {
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_TRUE(prompts.messages.front().startsWith(u(k.start).arg(k.file))) << prompts.messages.front().toStdString();
        } else {
            EXPECT_TRUE(prompts.messages.isEmpty());
        }
    }
    // After every failure and cancel, the pane's source, the bar count and the file-data state are
    // as they were.
    EXPECT_EQ(c.source(1), before);
    EXPECT_EQ(c.gp->BarCount(), 60);
    EXPECT_FALSE(c.gp->HoldsFileData());
}

// A formula that does not compile goes back to the editor with the error shown and the caret on its
// line; the one that compiles runs in the pane.
TEST(ChartFormulaCommands, theEditorsFormulaRunsInThePaneOnceItCompiles)
{
    test::EditorPrompts prompts;
    Chart c({"MACD"});
    int round = 0;
    // Registered before EditFormula, whose exec() would otherwise block the test; the action runs
    // from the event loop once the editor is shown.
    test::WhenModal<chart::TEditFunc1>([&](chart::TEditFunc1& e) {
        // The editor opens with the pane formula, notes included, and the name field shows the
        // indicator name.
        EXPECT_EQ(e.FormulaText(), c.commands.PaneFormula(1));
        EXPECT_EQ(e.Name->text(), u("MACD"));
        // The third line has an unclosed bracket, so OK must not close the editor.
        e.Memo1->setPlainText(u("TECHNAME:=MINE;\nTECHTITLE:=我的;\nX:=(C+O;\nY:C;"));
        // The next watcher is set before OK is clicked, since the click is what brings the editor
        // back with the compile error.
        test::WhenModal<chart::TEditFunc1>([&](chart::TEditFunc1& again) {
            round = 2;
            EXPECT_TRUE(again.Memo2->toPlainText().startsWith(u("代码错误\n第 3 行:括号不配匹")));
            // blockNumber counts from 0, so 2 is the third line, where the error is.
            EXPECT_EQ(again.Memo1->textCursor().blockNumber(), 2);
            again.Memo1->setPlainText(u("TECHNAME:=MINE;\nTECHTITLE:=我的;\nX:=(C+O);\nY:X/2;"));
            again.FlatGP2->click();
        });
        round = 1;
        e.FlatGP2->click();
    });
    ASSERT_TRUE(c.commands.EditFormula(1));
    // A round of 2 proves the second editor was acted on before EditFormula returned.
    EXPECT_EQ(round, 2);
    // The accepted text is stored with CRLF line breaks.
    EXPECT_EQ(c.source(1), core::Utf8ToGbk("TECHNAME:=MINE;\r\nTECHTITLE:=我的;\r\nX:=(C+O);\r\nY:X/2;"));
    EXPECT_EQ(c.gp->PaneIndicator(1), "");
    // The pane is no longer the library's MACD. Its title comes from TECHTITLE, and its output Y
    // is found under a lower-case name.
    EXPECT_EQ(c.gp->Engine(1).IndicatorName, core::Utf8ToGbk("我的"));
    ASSERT_NE(c.gp->Engine(1).FindSeries("y"), nullptr);

    test::WhenModal<chart::TEditFunc1>([](chart::TEditFunc1& e) {
        e.Memo1->setPlainText(u("Z:C;"));
        // FlatGP1 closes without accepting, so EditFormula returns false and the pane keeps the
        // formula accepted above.
        e.FlatGP1->click();
    });
    EXPECT_FALSE(c.commands.EditFormula(1));
    EXPECT_EQ(c.gp->Engine(1).TechName(), "mine"); // the engine keeps names in lower case
}

TEST(ChartFormulaCommands, notesAreTheCommentLinesWithoutTheirStar)
{
    test::EditorPrompts prompts;
    Chart c({"MACD"});
    const std::string before = c.source(1);
    // Closing runs first and saving second. Closing must change nothing, so the final source
    // carries exactly one set of new notes.
    for (const bool save : {false, true}) {
        test::WhenModal<chart::TNotes>([save](chart::TNotes& n) {
            const QStringList shown = n.Memo1->toPlainText().split(QLatin1Char('\n'));
            EXPECT_EQ(shown.size(), 4);
            EXPECT_EQ(shown.value(1), u("1.DIF上穿DEA为买入信号,DIF下穿DEA为卖出信号;"));
            n.Memo1->setPlainText(u("第一行\n第二行"));
            (save ? n.btnSave : n.btnClose)->click();
        });
        // EditNotes returns true only when the dialog was saved.
        EXPECT_EQ(c.commands.EditNotes(1), save);
    }
    // Saved notes are appended to the source as star lines joined with CRLF. Afterwards
    // PaneFormula adds nothing to the source, so the library's MACD notes no longer appear.
    EXPECT_EQ(c.source(1), before + core::Utf8ToGbk("\r\n*第一行\r\n*第二行"));
    EXPECT_EQ(c.commands.PaneFormula(1), c.source(1));

    // A pane with nothing in it has no notes to edit.
    c.gp->SetTechWindows(3);
    EXPECT_FALSE(c.commands.EditNotes(2));
    EXPECT_EQ(prompts.messages.value(0), u("该窗口没有公式."));
}

// The context menu runs the commands on the pane it was opened over: a formula file and a raw-data file
// saved from one chart's pane 1 come back into another chart's pane 1 through its menu.
TEST(ChartFormulaCommands, theContextMenuRunsThemOnThePaneUnderTheMouse)
{
    test::TerminalHome home;
    test::EditorPrompts prompts;
    Chart from({"MACD"});
    Chart to({"KDJ"});
    for (Chart* c : {&from, &to})
        chart::AddFormulaMenu(*c->gp);
    const auto run = [](Chart& c, int pane, const char* item) {
        // A negative pane stands for a point near the top-right corner, outside every pane.
        // Otherwise the point is at x 100, halfway down the pane.
        const QPoint at = pane < 0 ? QPoint(c.gp->width() - 5, 5)
                                   : QPoint(100, c.gp->PaneTop(pane) + c.gp->PaneHeight(pane) / 2);
        // The item's enabled state is read while the menu is up, the menu is hidden, and only an
        // enabled item is triggered; the lambda returns whether it was enabled.
        QMenu* menu = c.gp->PrepareContextMenu(at);
        menu->popup(c.gp->mapToGlobal(at));
        QAction* action = c.gp->MenuItem(item);
        const bool enabled = action && action->isEnabled();
        menu->hide();
        if (enabled)
            action->trigger();
        return enabled;
    };
    EXPECT_FALSE(run(from, -1, "miSaveFormula")); // not over a pane

    // The two saves below take these answers in order. The disabled save above never reached a
    // prompt, so only two filters are recorded.
    prompts.files = {home.file(u("m.WFC")), home.file(u("m.bin"))};
    ASSERT_TRUE(run(from, 1, "miSaveFormula"));
    ASSERT_TRUE(run(from, 1, "miSaveData"));
    EXPECT_EQ(prompts.fileFilters, QStringList({u("WFC File (*.WFC)"), u("Data File (*.BIN)")}));

    prompts.files = {home.file(u("m.WFC"))};
    ASSERT_TRUE(run(to, 1, "miOpenFormula"));
    EXPECT_EQ(to.gp->Engine(1).CodeList(), from.gp->Engine(1).CodeList());
    // Opening through the menu gives the same code and the same pane formula, notes included.
    EXPECT_EQ(to.commands.PaneFormula(1), from.commands.PaneFormula(1));

    to.gp->ApplyTemplate(); // KDJ again
    prompts.files = {home.file(u("m.bin"))};
    // With KDJ restored first, this shows that the raw-data file also replaces pane 1's formula.
    ASSERT_TRUE(run(to, 1, "miLoadData"));
    EXPECT_EQ(to.gp->Engine(1).CodeList(), from.gp->Engine(1).CodeList());
    EXPECT_EQ(to.gp->Engine(0).FindSeries("close")->count(), 60);
    EXPECT_TRUE(to.gp->HoldsFileData());
    // No command reported a failure.
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u("|")).toStdString();
}
