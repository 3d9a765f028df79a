/*
 * Tests the language tables. The three .lng files in the terminal home must hold the same
 * (section, key) set, which must include every built-in key. Their sample texts must match in GBK,
 * and each file must report its LanguageKind. The source builder must report a bad line with its
 * number. The main window, the order dialogs and the news windows must find every text they look
 * up in each file. keysOf turns a table into a comparable key set, and the last test diffs that
 * set before and after building windows to learn which lookups missed.
 */
#include "core/Gbk.h"
#include "serial/TSYSResources.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "ui/common/LanguageSource.h"
#include "ui/news/NewsInstall.h"
#include "ui/news/TFormNewsDetail.h"
#include "ui/orders/TfrmOrderNewDlg.h"
#include "ui/orders/TfrmOrderPendDlg.h"
#include "ui/orders/TfrmOrderSellDlg.h"
#include "ui/workspace/TLumAccountInfoGrid.h"
#include "ui/workspace/TLumHistOrderGrid.h"
#include "ui/workspace/TLumOrderGridS.h"
#include "ui/workspace/TLumRateGrid.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <set>

using namespace zepora;

namespace {

// Collects each entry as a (ClassId, ResID) pair. Because it is a set, order and duplicates drop
// out and two tables can be compared with ==.
std::set<std::pair<std::string, std::string>> keysOf(serial::TSYSResources& table)
{
    std::set<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < table.Count(); ++i) keys.insert({table.Items(i)->ClassId, table.Items(i)->ResID});
    return keys;
}

using test::SignedIn;

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(LanguageFiles, theThreeFilesHoldTheSameTextsInTheirLanguage)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    // A table with no file loaded holds only the built-in texts, and every language file must
    // contain all of them.
    serial::TSYSResources builtIn;
    const auto builtInKeys = keysOf(builtIn);
    std::set<std::pair<std::string, std::string>> first;
    for (const char* language : {"Simplified", "Traditional", "English"}) {
        serial::TSYSResources table;
        table.FileName = home.path() + "/" + language + ".lng";
        table.LoadFromFile();
        const auto keys = keysOf(table);
        // Simplified, loaded first, becomes the reference set that the other two languages must
        // equal.
        if (first.empty()) first = keys;
        EXPECT_EQ(keys, first) << language;
        for (const auto& key : builtInKeys) EXPECT_TRUE(keys.count(key)) << language << " lacks " << key.second;
        // The login window's Label3 key must also be present in every file.
        EXPECT_TRUE(keys.count({"frmLoginX", "Label3"})) << language;
    }

    // The expected kinds are 1 for Simplified, 2 for Traditional and 0 for English.
    const struct {
        const char* language;
        const char* key;
        const char* text;
        int kind;
    } samples[] = {
        {"Simplified", "LIVE", "真实账户", 1},
        {"Simplified", "20005", "密码错误,登录失败", 1},
        {"Traditional", "LIVE", "真實賬戶", 2},
        {"English", "PRACTICE", "Practice account", 0},
        {"English", "20005", "Wrong password; sign-in failed.", 0},
    };
    for (const auto& s : samples) {
        serial::TSYSResources table;
        table.FileName = home.path() + "/" + s.language + ".lng";
        table.LoadFromFile();
        // Table texts are GBK, so the UTF-8 sample is converted before comparing. A miss would
        // return the default "?".
        EXPECT_EQ(table.GetText("", s.key, "?"), core::Utf8ToGbk(s.text)) << s.language << " " << s.key;
        EXPECT_EQ(table.LanguageKind(), s.kind) << s.language;
    }
}

TEST(LanguageFiles, aBadSourceLineIsReportedWithItsNumber)
{
    QTemporaryDir dir;
    const std::string source = dir.filePath("Bad.txt").toStdString();
    std::ofstream(source) << "# texts\n[frmX]\nLabel1=ok\nno equals sign here\n";
    std::string error;
    EXPECT_FALSE(ui::BuildLanguageFile(source, dir.filePath("Bad.lng").toStdString(), error));
    EXPECT_NE(error.find(":4:"), std::string::npos) << error;
    // A source file that does not exist must also make the build fail.
    EXPECT_FALSE(ui::BuildLanguageFile(dir.filePath("missing.txt").toStdString(), "x.lng", error));
}

// A lookup that misses adds its default to the table. Made against a table without a file, the main
// window and the order dialogs thus list every text they look up, with the default in the code; made against
// a language file, whatever key the table gains is a text the file lacks (it would show in Chinese in an
// English terminal). The simplified file must hold the code's own texts.
TEST(LanguageFiles, everyTextTheMainWindowAndTheOrderDialogsLookUpIsInEachFile)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    serial::TSYSResources& table = *s.dm->Resources;
    // Records the keys, builds the explorer, the three order dialogs, the news hooks and the news
    // detail window, then runs check while they exist. The inner block destroys the windows before
    // the diff. Because a missed lookup adds its default, each key the table gained maps to the
    // text it fell back to.
    const auto lookUps = [&](const std::function<void(ui::TfrmExplorer&, ui::TfrmOrderNewDlg&)>& check) {
        const auto before = keysOf(table);
        {
            ui::TfrmExplorer w(*s.dm);
            ui::TfrmOrderNewDlg newOrder(s.dm.get());
            ui::TfrmOrderSellDlg close(s.dm.get());
            ui::TfrmOrderPendDlg pending(s.dm.get());
            ui::InstallNews(w.Hooks, *s.dm, &w);
            ui::TFormNewsDetail newsDetail(s.dm->Resources.get(), nullptr);
            // The broadcast is sent while the windows exist, so any lookups it causes are counted
            // as well.
            s.dm->Trading->OnBroadcast("x", 1);
            check(w, newOrder);
        }
        std::map<std::pair<std::string, std::string>, std::string> added;
        for (const auto& key : keysOf(table))
            if (!before.count(key)) added[key] = table.GetText(key.first, key.second, "");
        return added;
    };

    // Pointing the table at a file the home lacks gives the "table without a file" case. Every
    // lookup then records its code default.
    table.FileName = s.home.path() + "/none.lng";
    table.LoadFromFile();
    const auto defaults = lookUps([](ui::TfrmExplorer&, ui::TfrmOrderNewDlg&) {});
    // Each listed section must show at least one recorded default, so none of these windows
    // escapes the per-file check below.
    for (const char* section : {"frmExplorer", "TLumRateGrid", "TLumOrderGridS", "TLumPendOrderGridS",
                                "TLumHistOrderGrid", "TLumAccountInfoGrid", "frmOrderNewDlg", "frmOrderSellDlg",
                                "frmOrderPendDlg", "TLumRSSNewsGrid", "frmNewsDetail", "frmBroadcastDlg"})
        EXPECT_TRUE(std::any_of(defaults.begin(), defaults.end(),
                                [&](const auto& d) { return d.first.first == section; }))
            << "no text looked up in " << section;

    const struct {
        const char* language;
        const char* tradeMenu;
        const char* aboutHint;
        const char* openPriceTitle;
        const char* riskRate;
        const char* stopBox;
    } cases[] = {
        {"Simplified", "在线交易", "关于平台", "建仓价", "风险率", "止损"},
        {"Traditional", "在線交易", "關於平台", "建倉價", "風險率", "止損"},
        {"English", "Trading", "About the platform", "Open", "Risk rate", "Stop loss"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.language);
        table.FileName = s.home.path() + "/" + k.language + ".lng";
        table.LoadFromFile();
        // Only the Simplified file must match the code defaults text for text. Both sides are
        // compared as UTF-8 so a failure prints readably.
        if (std::string_view(k.language) == "Simplified") {
            for (const auto& [key, text] : defaults)
                EXPECT_EQ(core::GbkToUtf8(table.GetText(key.first, key.second, "?")), core::GbkToUtf8(text))
                    << "[" << key.first << "] " << key.second;
        }
        // The checks read the second menu, the about hint, order grid column 4, account grid cell
        // (0, 7) and the stop box, all while the windows live.
        const auto missing = lookUps([&](ui::TfrmExplorer& w, ui::TfrmOrderNewDlg& newOrder) {
            EXPECT_EQ(w.menuBar()->actions().value(1)->text(), utf8(k.tradeMenu));
            EXPECT_EQ(w.actSysAbout->toolTip(), utf8(k.aboutHint));
            // A hint that only repeats the caption follows it.
            EXPECT_EQ(w.actAccountRefresh->toolTip(), w.actAccountRefresh->text());
            EXPECT_EQ(w.OrderGrid->ColumnTitle(4), utf8(k.openPriceTitle));
            EXPECT_EQ(w.AccountGrid->GetCell(0, 7), utf8(k.riskRate));
            EXPECT_EQ(newOrder.chbStop->text(), utf8(k.stopBox));
        });
        std::string list;
        // Each miss is listed as "[section] key=text" with its default, the same shape as a source
        // line.
        for (const auto& [key, text] : missing)
            list += "\n[" + key.first + "] " + key.second + "=" + core::GbkToUtf8(text);
        EXPECT_TRUE(missing.empty()) << "missing:" << list;
    }
}
