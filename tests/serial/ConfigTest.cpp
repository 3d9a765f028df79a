/*
 * Tests TClientConfig, which loads and saves the user file user.cfg, reads the server file
 * CntConfig.ini only on a debug start and decides where the proxy password is kept. It also tests
 * TIniSerializer, which fills a record's fields from one ini section. A config is pointed at a
 * directory with SetConfigDir, LoadConfig reads it with a flag for a debug start, and
 * SaveUserConfig writes user.cfg back and reports problems in its message argument.
 * FakeSecretStore keeps secrets in a map and can be made to fail every call, and modeOf reads a
 * file's permission bits so the tests can check that the saved file is owner-only.
 */
#include "core/IniFile.h"
#include "core/TempDir.h"
#include "serial/TClientConfig.h"
#include "serial/TIniSerializer.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using namespace zepora::serial;
using zepora::core::IniFile;
using zepora::core::SecretStore;
using zepora::testing::TempDir;

namespace {

// A key ring in memory that can be told to fail.
class FakeSecretStore : public SecretStore {
public:
    std::map<std::string, std::string> secrets;
    bool failing = false;

    // When failing, it returns Failed with an error text. An unknown name gives NotFound, and a
    // known one gives Ok with the stored value.
    Result readSecret(const std::string& name, std::string& value, std::string& error) override
    {
        if (failing) { error = "no key ring"; return Result::Failed; }
        auto it = secrets.find(name);
        if (it == secrets.end()) return Result::NotFound;
        value = it->second;
        return Result::Ok;
    }
    // Writing a name that is already stored replaces its value.
    bool writeSecret(const std::string& name, const std::string& value, std::string& error) override
    {
        if (failing) { error = "no key ring"; return false; }
        secrets[name] = value;
        return true;
    }
    // Removing a name that is not stored still returns true.
    bool removeSecret(const std::string& name, std::string& error) override
    {
        if (failing) { error = "no key ring"; return false; }
        secrets.erase(name);
        return true;
    }
};

// Masks st_mode to the 0777 permission bits. If stat fails, the zeroed struct gives 0, so a
// missing file fails any 0600 check.
unsigned modeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(ClientConfig, userConfigRoundTripKeepsForeignKeysAndListOrder)
{
    TempDir dir;
    const std::string path = dir.file("user.cfg");
    // WindowState and the Plugin section are keys the config does not use, and they must survive a
    // save. NewsUrl is written with spaces around it, and "userlisg" is the section that lists the
    // remembered user names.
    TempDir::write(path, "[userConfig]\n"
                         "SYSResourceFile=English\n"
                         "lastuser=bob\n"
                         "LastServer=2\n"
                         "WindowState=maximized\n"
                         "NewsUrl= http://news.example:8080 \n"
                         "[userlisg]\n"
                         "bob=bob\n"
                         "[Plugin]\n"
                         "enabled=1\n");
    TClientConfig cfg;
    cfg.SetConfigDir(dir.path().string());
    cfg.LoadConfig(false);
    EXPECT_EQ(cfg.LanguageName, "English");
    EXPECT_EQ(cfg.LastUser, "bob");
    EXPECT_EQ(cfg.LastServer, 2);
    EXPECT_EQ(cfg.UserNames, std::vector<std::string>{"bob"});
    // The spaces around the value are trimmed on load.
    EXPECT_EQ(cfg.NewsUrl, "http://news.example:8080");

    cfg.LastUser = "alice";
    cfg.LastUserType = 1;
    cfg.SavePassword = true;
    std::string msg;
    ASSERT_TRUE(cfg.SaveUserConfig(msg)) << msg;
    // The saved file is readable and writable by its owner only.
    EXPECT_EQ(modeOf(path), 0600u);

    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    // The new last user is appended after the names already listed, keeping their order.
    EXPECT_EQ(ini.keys("userlisg"), (std::vector<std::string>{"bob", "alice"}));
    EXPECT_EQ(ini.readString("userlisg", "alice"), "alice");
    EXPECT_EQ(ini.readString("userConfig", "WindowState"), "maximized");
    EXPECT_EQ(ini.readString("Plugin", "enabled"), "1");
    EXPECT_EQ(ini.readString("userConfig", "savepassword"), "1");
    // The NetSetting section is written with the default proxy port even though the original file
    // had no such section.
    EXPECT_EQ(ini.readInteger("NetSetting", "FirewallPort", 0), 1080);
    // Checks the raw text as well, so the list is written in this order as plain key=value lines.
    EXPECT_NE(TempDir::read(path).find("bob=bob\nalice=alice\n"), std::string::npos);

    TClientConfig back;
    back.SetConfigDir(dir.path().string());
    back.LoadConfig(false);
    EXPECT_EQ(back.LastUser, "alice");
    EXPECT_EQ(back.LastUserType, 1);
    EXPECT_TRUE(back.SavePassword);
    EXPECT_EQ(back.UserNames, (std::vector<std::string>{"bob", "alice"}));
    EXPECT_EQ(back.NewsUrl, "http://news.example:8080");

    back.SavePassword = false;
    back.LastUser = "ALICE"; // already remembered (names match without regard to case)
    ASSERT_TRUE(back.SaveUserConfig(msg));
    ASSERT_TRUE(ini.load(path));
    EXPECT_EQ(ini.keys("userlisg").size(), 2u);
    // Reading with the default "x" returns "", so turning SavePassword off writes the key with an
    // empty value instead of removing it.
    EXPECT_EQ(ini.readString("userConfig", "savepassword", "x"), "");
}

TEST(ClientConfig, defaultsWithoutFiles)
{
    TempDir dir;
    TClientConfig cfg;
    cfg.SetConfigDir(dir.path().string());
    cfg.LoadConfig(true); // a debug start without CntConfig.ini changes nothing either
    EXPECT_EQ(cfg.ZEP_Host, "127.0.0.1");
    // The tick port and the tick center port share the same default.
    EXPECT_EQ(cfg.Trade_Port, 4791);
    EXPECT_EQ(cfg.Tick_Port, 4792);
    EXPECT_EQ(cfg.Tick_Interval, 500);
    EXPECT_EQ(cfg.TickCenter_Host, "127.0.0.1");
    EXPECT_EQ(cfg.TickCenter_Port, 4792);
    EXPECT_EQ(cfg.ProxyIs, 0);
    EXPECT_EQ(cfg.ProxyPort, 1080);
    EXPECT_EQ(cfg.LanguageName, "Simplified");
    EXPECT_TRUE(cfg.UserNames.empty());
    EXPECT_EQ(cfg.NewsUrl, "");
}

TEST(ClientConfig, serverFileCountsOnlyInDebugStartAndUserProxyWins)
{
    TempDir dir;
    // The key is written as "zep_host", so the server file's keys are matched without regard to
    // case.
    TempDir::write(dir.file("CntConfig.ini"), "[SvrConfig]\n"
                                              "zep_host=10.0.0.5\n"
                                              "Trade_Port=5999\n"
                                              "ProxyIs=3\n"
                                              "ProxyHost=cnt-proxy\n"
                                              "[Client]\nDebug=1\n");
    TempDir::write(dir.file("user.cfg"), "[NetSetting]\nFirewallTypes=1\nFirewallHost=user-proxy\nFirewallPort=8080\n");

    TClientConfig debug;
    debug.SetConfigDir(dir.path().string());
    debug.LoadConfig(true);
    EXPECT_EQ(debug.ZEP_Host, "10.0.0.5");
    EXPECT_EQ(debug.Trade_Port, 5999);
    EXPECT_EQ(debug.Tick_Port, 4792); // missing key read as 0, then defaulted
    // The proxy settings in user.cfg override ProxyIs and ProxyHost from the server file.
    EXPECT_EQ(debug.ProxyIs, 1);
    EXPECT_EQ(debug.ProxyHost, "user-proxy");
    EXPECT_EQ(debug.ProxyPort, 8080);

    TClientConfig normal;
    normal.SetConfigDir(dir.path().string());
    // Without the debug flag, the server file is ignored even though it contains Debug=1.
    normal.LoadConfig(false);
    EXPECT_EQ(normal.ZEP_Host, "127.0.0.1");
    EXPECT_EQ(normal.Trade_Port, 4791);
}

TEST(ClientConfig, proxyPasswordGoesToSecretStoreWhenOneWorks)
{
    TempDir dir;
    const std::string path = dir.file("user.cfg");
    FakeSecretStore store;
    TClientConfig cfg(&store);
    cfg.SetConfigDir(dir.path().string());
    cfg.LoadConfig(false);
    cfg.ProxyIs = 3;
    cfg.ProxyPassword = "s3cret";
    std::string msg;
    ASSERT_TRUE(cfg.SaveUserConfig(msg));
    // The password goes into the store under kProxyPasswordSecret. Its text is absent from the
    // file, but the FirewallPassword key is still written.
    EXPECT_EQ(store.secrets[TClientConfig::kProxyPasswordSecret], "s3cret");
    EXPECT_EQ(TempDir::read(path).find("s3cret"), std::string::npos);
    IniFile ini;
    ini.load(path);
    EXPECT_TRUE(ini.hasKey("NetSetting", "FirewallPassword"));

    TClientConfig back(&store);
    back.SetConfigDir(dir.path().string());
    // Loading with the same store fills ProxyPassword from it.
    back.LoadConfig(false);
    EXPECT_EQ(back.ProxyPassword, "s3cret");

    // a value still in the file is read as it is, without asking the store
    TempDir::write(path, "[NetSetting]\nFirewallPassword=from-file\n");
    back.LoadUserConfig();
    EXPECT_EQ(back.ProxyPassword, "from-file");

    // clearing the password removes the secret too
    back.ProxyPassword.clear();
    ASSERT_TRUE(back.SaveUserConfig(msg));
    EXPECT_EQ(store.secrets.count(TClientConfig::kProxyPasswordSecret), 0u);
}

TEST(ClientConfig, withoutWorkingStorePasswordStaysInOwnerOnlyFile)
{
    TempDir dir;
    const std::string path = dir.file("user.cfg");
    TempDir::write(path, "[NetSetting]\nFirewallUser=u\n");
    ::chmod(path.c_str(), 0644);
    FakeSecretStore broken;
    broken.failing = true;
    // Runs once with no store and once with a store that fails. In both cases the password falls
    // back to the file.
    for (SecretStore* store : {static_cast<SecretStore*>(nullptr), static_cast<SecretStore*>(&broken)}) {
        TClientConfig cfg(store);
        cfg.SetConfigDir(dir.path().string());
        cfg.LoadConfig(false);
        cfg.ProxyPassword = "pw";
        std::string msg;
        ASSERT_TRUE(cfg.SaveUserConfig(msg));
        EXPECT_EQ(modeOf(path), 0600u);
        IniFile ini;
        ini.load(path);
        EXPECT_EQ(ini.readString("NetSetting", "FirewallPassword"), "pw");
        // SecretStoreError stays empty when there is no store and is set when the store failed.
        EXPECT_EQ(cfg.SecretStoreError().empty(), store == nullptr);
    }
}

TEST(ClientConfig, namesThatWouldBreakTheFileAreNotListed)
{
    TempDir dir;
    TClientConfig cfg;
    cfg.SetConfigDir(dir.path().string());
    cfg.LoadConfig(false);
    // Names containing "=" or line breaks are dropped from the list, so only "ok" comes back.
    cfg.UserNames = {"ok", "a=b", "x\n[NetSetting]\nFirewallHost=evil"};
    cfg.LastUser = "y\r\nFirewallTypes=9";
    std::string msg;
    ASSERT_TRUE(cfg.SaveUserConfig(msg));
    TClientConfig back;
    back.SetConfigDir(dir.path().string());
    back.LoadConfig(false);
    EXPECT_EQ(back.UserNames, std::vector<std::string>{"ok"});
    EXPECT_EQ(back.ProxyHost, "");
    EXPECT_EQ(back.ProxyIs, 0);
    // In LastUser the CR and LF are removed instead of the whole value being dropped. No new key
    // line appears, so ProxyIs stays 0.
    EXPECT_EQ(back.LastUser, "yFirewallTypes=9");
}

TEST(ClientConfig, saveReportsWhatCannotBeWritten)
{
    TempDir dir;
    TClientConfig cfg;
    // The directory does not exist, so the save fails and its message names user.cfg.
    cfg.SetConfigDir(dir.file("gone"));
    std::string msg;
    EXPECT_FALSE(cfg.SaveUserConfig(msg));
    EXPECT_NE(msg.find("user.cfg"), std::string::npos);

    std::filesystem::create_directories(dir.file("user.cfg")); // exists but cannot be read as a file
    cfg.SetConfigDir(dir.path().string());
    msg.clear();
    EXPECT_FALSE(cfg.SaveUserConfig(msg));
    // The message is exactly "cannot read " followed by the file's path.
    EXPECT_EQ(msg, "cannot read " + dir.file("user.cfg"));
}

namespace {

// The defaults are non-zero so the test can see missing keys reset to zero. When is marked as a
// date-time field.
struct IniProbe : TRecord {
    std::int32_t Count = 7;
    double Ratio = 1;
    bool Enabled = true;
    std::string Name = "x";
    double When = 3;
    ZEPORA_RECORD()
    {
        static const RecordType t = RecordType::make<IniProbe>("IniProbe", {
            field("Count", &IniProbe::Count),
            field("Ratio", &IniProbe::Ratio),
            field("Enabled", &IniProbe::Enabled),
            field("Name", &IniProbe::Name),
            field("When", &IniProbe::When, FieldKind::DateTime),
        });
        return t;
    }
};

// A record with no fields, used to show that ReadObject returns false for it.
struct Unpublished : TRecord {
    ZEPORA_RECORD()
    {
        static const RecordType t = RecordType::make<Unpublished>("Unpublished", {});
        return t;
    }
};

} // namespace

TEST(IniSerializer, readsEachKindAndZeroesMissingKeys)
{
    TempDir dir;
    const std::string path = dir.file("a.ini");
    // The key names differ in case from the field names, and the section is asked for as "s" below
    // while the file says "[S]". Both are matched without regard to case, and the Name bytes must
    // come back unchanged.
    TempDir::write(path, "[S]\ncount=12\nRatio=2.75\nENABLED=0\nName=\xBB\xC6\xBD\xF0\n");
    IniProbe p;
    EXPECT_TRUE(TIniSerializer().ReadObject(path, &p, "s"));
    EXPECT_EQ(p.Count, 12);
    EXPECT_DOUBLE_EQ(p.Ratio, 2.75);
    EXPECT_FALSE(p.Enabled);
    EXPECT_EQ(p.Name, "\xBB\xC6\xBD\xF0");
    // When has no key in the file, so it is set to 0 instead of keeping its default of 3.
    EXPECT_DOUBLE_EQ(p.When, 0);

    IniProbe q;
    // A file that does not exist still counts as success, and every field is zeroed.
    EXPECT_TRUE(TIniSerializer().ReadObject(dir.file("missing.ini"), &q, "S"));
    EXPECT_EQ(q.Count, 0);
    EXPECT_EQ(q.Name, "");
}

TEST(IniSerializer, refusesMissingArgumentsWithTheirTexts)
{
    IniProbe p;
    Unpublished u;
    // Returns the text of the exception the call throws, or "no error" when it throws nothing.
    const auto message = [](auto call) {
        try {
            call();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    TIniSerializer s;
    EXPECT_EQ(message([&] { s.ReadObject("", &p, "S"); }), "FileName is null");
    EXPECT_EQ(message([&] { s.ReadObject("a.ini", &p, ""); }), "Section is null");
    EXPECT_EQ(message([&] { s.ReadObject("a.ini", nullptr, "S"); }), "obj is null");
    // A record with no fields makes ReadObject return false without throwing.
    EXPECT_FALSE(s.ReadObject("a.ini", &u, "S"));
}
