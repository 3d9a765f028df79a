// Every text the indicator editors and the chart's formula commands look up is in each language file.
// A lookup that misses adds its default to the table: run against a table without a file, the editors
// list what they look up; run against a language file, whatever the table gains is missing there.
#include "chart/control/TGP.h"
#include "chart/editors/ChartFormulaCommands.h"
#include "chart/editors/ChartFormulaMenu.h"
#include "chart/editors/TEditFunc1.h"
#include "chart/editors/TNotes.h"
#include "chart/editors/TfrmIndContent.h"
#include "chart/editors/TfrmIndicatorsCfg.h"
#include "core/Gbk.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "gui/editors/EditorHarness.h"
#include "gui/support/GuiHarness.h"
#include "serial/TSYSResources.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <map>
#include <set>

using namespace zepora;

namespace {

using Key = std::pair<std::string, std::string>;

// The (ClassId, ResID) pairs now in the table; comparing two snapshots shows which texts a run
// looked up that the table lacked.
std::set<Key> keysOf(serial::TSYSResources& table)
{
    std::set<Key> keys;
    for (int i = 0; i < table.Count(); ++i)
        keys.insert({table.Items(i)->ClassId, table.Items(i)->ResID});
    return keys;
}

// Opens every editor and runs every command down the paths that tell the user something.
void useEveryText(serial::TSYSResources& table, const test::TerminalHome& home)
{
    test::EditorPrompts prompts;
    formula::TIndicators lib;
    formula::LoadDefaultIndicators(lib);
    {
        chart::TEditFunc1 editor(nullptr, &table);
        editor.Memo1->setPlainText(QStringLiteral("X:C;"));
        // Compiling a good and then a bad formula reaches both the success text and the error
        // texts.
        editor.Compile();
        editor.Memo1->setPlainText(QStringLiteral("X:=(C;"));
        editor.Compile();
        chart::TfrmIndContent content(nullptr, &table);
        content.SetText("X:C;");
        content.Compile();
        content.SetText("X:=(C;");
        content.Compile();
        chart::TNotes notes(nullptr, &table);
        chart::TfrmIndicatorsCfg cfg(nullptr, &table);
        cfg.Prepare(lib, true);
        // One blank name and one library name, each taken from the input queue by one AddIndicator
        // call.
        prompts.inputs = {QStringLiteral(" "), QStringLiteral("MACD")};
        cfg.AddIndicator();
        cfg.AddIndicator();
        // A non-numeric value and then a large one are written in turn into the first parameter
        // cell.
        cfg.grdParms->item(0, 1)->setText(QStringLiteral("x"));
        cfg.grdParms->item(0, 1)->setText(QStringLiteral("100000"));
        // The delete question is answered no.
        prompts.answers = {false};
        cfg.DeleteIndicator();
    }
    QWidget host;
    host.resize(600, 400);
    auto* gp = new chart::TGP;
    gp->setParent(&host);
    gp->resize(600, 400);
    // The chart looks its texts up in the same table as the editors.
    gp->Resources = &table;
    gp->SetIndicatorLibrary(&lib);
    const double close[] = {1, 2, 3};
    gp->LoadSeries("close", close, 3, true);
    gp->AddIndicator("MACD", true);
    chart::AddFormulaMenu(*gp);
    chart::ChartFormulaCommands commands(*gp);
    commands.SaveFormula(5); // a pane that is not shown has no formula
    // OpenFormula gets a missing file and SaveFormula an unwritable path. SaveData, LoadData and
    // ExportData then find the queue empty and get a cancelled dialog after their prompts.
    prompts.files = {home.file(QStringLiteral("none.WFC")), home.file(QStringLiteral("no/dir/x.WFC"))};
    commands.OpenFormula(1);
    commands.SaveFormula(1);
    commands.SaveData(1);
    commands.LoadData(1);
    commands.ExportData(1);
}

} // namespace

TEST(EditorLanguage, everyTextTheEditorsLookUpIsInEachFile)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    serial::TSYSResources table;
    // Returns only the entries that one run of useEveryText added, each with the default it was
    // added with.
    const auto lookUps = [&] {
        const std::set<Key> before = keysOf(table);
        useEveryText(table, home);
        std::map<Key, std::string> added;
        for (const Key& key : keysOf(table))
            if (!before.count(key))
                added[key] = table.GetText(key.first, key.second, "");
        return added;
    };
    // No such file exists, so every lookup adds its default and the result lists every text the
    // editors use.
    table.FileName = home.path() + "/none.lng";
    table.LoadFromFile();
    const auto defaults = lookUps();
    for (const char* section : {"EditFunc1", "frmIndicatorsCfg", "frmIndContent", "Notes", "frmStockChart"})
        EXPECT_TRUE(std::any_of(defaults.begin(), defaults.end(), [&](const auto& d) { return d.first.first == section; }))
            << "no text looked up in " << section;

    for (const char* language : {"Simplified", "Traditional", "English"}) {
        SCOPED_TRACE(language);
        table.FileName = home.path() + "/" + language + ".lng";
        table.LoadFromFile();
        // The Simplified file must hold each default exactly; "?" as the fallback makes a missing
        // entry differ.
        if (std::string_view(language) == "Simplified") {
            for (const auto& [key, text] : defaults)
                EXPECT_EQ(core::GbkToUtf8(table.GetText(key.first, key.second, "?")), core::GbkToUtf8(text))
                    << "[" << key.first << "] " << key.second;
        }
        std::string list;
        // A second run against the loaded file adds only the texts that file lacks.
        for (const auto& [key, text] : lookUps())
            list += "\n[" + key.first + "] " + key.second + "=" + core::GbkToUtf8(text);
        EXPECT_TRUE(list.empty()) << "missing:" << list;
    }
}
