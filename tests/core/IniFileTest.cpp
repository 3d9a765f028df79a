#include "core/IniFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zepora::core;
using zepora::testing::TempDir;

TEST(IniFile, updatesInPlaceKeepingForeignKeysCommentsAndOrder)
{
    IniFile ini;
    ASSERT_TRUE(ini.loadFromText("; kept comment\n"
                                 "[userConfig]\n"
                                 "LastUser=old\n"
                                 "Theme=dark\n"
                                 "[Other]\n"
                                 "x=1\n"));
    EXPECT_EQ(ini.readString("USERCONFIG", "lastuser"), "old");
    ini.writeString("userconfig", "lastuser", "new");
    ini.writeString("userConfig", "LastServer", "2");
    const std::string text = ini.toText();
    std::string lines; // blank lines are the writer's business
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines += text.substr(start, end - start) + "|";
    }
    EXPECT_EQ(lines, "; kept comment|[userConfig]|LastUser=new|Theme=dark|LastServer=2|[Other]|x=1|");
    IniFile again; // saving what was loaded changes nothing
    again.loadFromText(text);
    EXPECT_EQ(again.toText(), text);
}

TEST(IniFile, numbersAndBooleansFallBackToDefaults)
{
    IniFile ini;
    ini.loadFromText("[s]\na=42\nb= -7 \nc=$1F\nd=0x10\ne=abc\nf=\ng=1\nh=0\ni=99999999999\nk=2.5\n");
    struct Case {
        const char* key;
        int value;
    };
    const Case cases[] = {{"a", 42}, {"b", -7}, {"c", 31}, {"d", 16}, {"e", 5},
                          {"f", 5},  {"g", 1},  {"i", 5},  {"missing", 5}};
    for (const auto& c : cases) EXPECT_EQ(ini.readInteger("s", c.key, 5), c.value) << c.key;
    EXPECT_TRUE(ini.readBool("s", "g", false));
    EXPECT_FALSE(ini.readBool("s", "h", true));
    EXPECT_TRUE(ini.readBool("s", "missing", true));
    EXPECT_FALSE(ini.readBool("s", "f", false));
    EXPECT_DOUBLE_EQ(ini.readFloat("s", "k", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("s", "e", 1.5), 1.5);
}

TEST(IniFile, keysInFileOrderAndSectionErase)
{
    IniFile ini;
    ini.loadFromText("[userlisg]\nzed=zed\nalpha=alpha\nMid=Mid\n[b]\nk=v\n");
    EXPECT_EQ(ini.keys("USERLISG"), (std::vector<std::string>{"zed", "alpha", "Mid"}));
    ini.eraseSection("userlisg");
    EXPECT_FALSE(ini.hasSection("userlisg"));
    EXPECT_TRUE(ini.keys("userlisg").empty());
    EXPECT_TRUE(ini.hasKey("b", "K"));
}

TEST(IniFile, saveWritesOwnerOnlyFileAndReadsBack)
{
    TempDir dir;
    const std::string path = dir.file("user.cfg");
    TempDir::write(path, "[NetSetting]\nFirewallTypes=2\n");
    ::chmod(path.c_str(), 0644);
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    ini.writeString("NetSetting", "FirewallHost", "\xB4\xFA\xC0\xED"); // code page 936 bytes kept as they are
    std::string error;
    ASSERT_TRUE(ini.save(path, 0600, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    IniFile back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.readInteger("netsetting", "firewalltypes", 0), 2);
    EXPECT_EQ(back.readString("NetSetting", "FirewallHost"), "\xB4\xFA\xC0\xED");
    EXPECT_TRUE(ReadIniBool(path, "NetSetting", "FirewallTypes", false));
    EXPECT_TRUE(ReadIniBool(dir.file("missing.ini"), "a", "b", true));

    EXPECT_FALSE(ini.save(dir.file("no-folder/user.cfg"), 0600, error));
    EXPECT_NE(error.find("no-folder"), std::string::npos);
}

TEST(IniFile, damagedSectionLineDoesNotSwallowTheKeysBelow)
{
    for (const char* broken : {"[userConfig\n", "[user\rConfig]\n"}) {
        IniFile ini;
        ini.loadFromText(std::string("[NetSetting]\nFirewallTypes=2\n") + broken + "lastuser=bob\n[userlisg]\nbob=bob\n");
        EXPECT_EQ(ini.readInteger("NetSetting", "FirewallTypes", 0), 2) << broken;
        EXPECT_EQ(ini.keys("userlisg"), std::vector<std::string>{"bob"}) << broken;
        ini.writeString("userConfig", "lastuser", "alice");
        const std::string once = ini.toText();
        IniFile again;
        again.loadFromText(once);
        EXPECT_EQ(again.toText(), once) << broken; // saving again does not grow the file
        EXPECT_EQ(again.readString("userConfig", "lastuser"), "alice");
    }
}
