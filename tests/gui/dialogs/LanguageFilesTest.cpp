#include "core/Gbk.h"
#include "serial/TSYSResources.h"
#include "gui/support/GuiHarness.h"
#include "ui/common/LanguageSource.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <set>

using namespace zepora;

namespace {

std::set<std::pair<std::string, std::string>> keysOf(serial::TSYSResources& table)
{
    std::set<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < table.Count(); ++i) keys.insert({table.Items(i)->ClassId, table.Items(i)->ResID});
    return keys;
}

} // namespace

TEST(LanguageFiles, theThreeFilesHoldTheSameTextsInTheirLanguage)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    serial::TSYSResources builtIn;
    const auto builtInKeys = keysOf(builtIn);
    std::set<std::pair<std::string, std::string>> first;
    for (const char* language : {"Simplified", "Traditional", "English"}) {
        serial::TSYSResources table;
        table.FileName = home.path() + "/" + language + ".lng";
        table.LoadFromFile();
        const auto keys = keysOf(table);
        if (first.empty()) first = keys;
        EXPECT_EQ(keys, first) << language;
        for (const auto& key : builtInKeys) EXPECT_TRUE(keys.count(key)) << language << " lacks " << key.second;
        EXPECT_TRUE(keys.count({"frmLoginX", "Label3"})) << language;
    }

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
    EXPECT_FALSE(ui::BuildLanguageFile(dir.filePath("missing.txt").toStdString(), "x.lng", error));
}
