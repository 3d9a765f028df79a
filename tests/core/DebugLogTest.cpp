#include "core/DebugLog.h"
#include "core/Paths.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sys/stat.h>

using namespace zepora::core;
using zepora::testing::TempDir;

namespace {

struct LogPathGuard {
    explicit LogPathGuard(const std::string& path) { SetLogFilePath(path); }
    ~LogPathGuard() { SetLogFilePath(""); }
};

} // namespace

TEST(DebugLog, firstEntryCreatesLaterEntriesAppend)
{
    TempDir dir;
    const std::string path = dir.file("zepora.log");
    LogPathGuard guard(path);

    WriteLog("Send Data failed");
    const std::string first = TempDir::read(path);
    EXPECT_TRUE(std::regex_match(first, std::regex(R"([^;\r\n]+;Send Data failed\r\n)"))) << first;

    WriteLogFmt("0000000   %d", 1234);
    WriteLog("two\nlines");
    const std::string all = TempDir::read(path);
    ASSERT_EQ(all.compare(0, first.size(), first), 0);
    EXPECT_TRUE(std::regex_match(all.substr(first.size()),
                                 std::regex(R"([^;\r\n]+;0000000   1234\r\n[^;\r\n]+;two\nlines\r\n)")))
        << all;
}

TEST(DebugLog, unwritablePathLosesEntrySilently)
{
    TempDir dir;
    LogPathGuard guard(dir.file("no-such-folder/x.log"));
    EXPECT_NO_THROW(WriteLog("lost"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("no-such-folder")));
}

TEST(DebugLog, defaultsToProgramNameInDataDir)
{
    TempDir dir;
    ::setenv("ZEPORA_HOME", dir.path().c_str(), 1);
    SetLogFilePath("");
    EXPECT_EQ(LogFilePath(), dir.file(ProgramName() + ".log"));
    EXPECT_EQ(ProgramName(), "core_tests");
    ::unsetenv("ZEPORA_HOME");
    SetLogFilePath("");
}

TEST(Paths, joinAndNormalizeKeepBackslashRules)
{
    EXPECT_EQ(JoinPath({"C:/a/", "b"}), "C:\\a\\b");
    EXPECT_EQ(JoinPath({"dir", "user.cfg"}), "dir\\user.cfg");
    EXPECT_EQ(NormalizePath("a\\\\\\b"), "a\\\\b"); // one pass: a pair collapses, the third stays
    EXPECT_EQ(JoinPath({"a\\\\\\", "b"}), "a\\b");
    EXPECT_EQ(ToNativePath("dir\\Simplified.lng"), "dir/Simplified.lng");
}

TEST(DebugLog, addressesLoseTheirCredentials)
{
    TempDir dir;
    const std::string path = dir.file("zepora.log");
    LogPathGuard guard(path);
    const struct {
        const char *message, *logged;
    } cases[] = {
        {"proxy socks5://joe:s3cret@10.0.0.1:1080 failed", "proxy socks5://***@10.0.0.1:1080 failed"},
        {"http://u:p@a@host/x?y=http://v:w@z and https://plain.example/a@b",
         "http://***@host/x?y=http://***@z and https://plain.example/a@b"},
        {"OpenUrl failed: https://token@example.com", "OpenUrl failed: https://***@example.com"},
        {"no address: mail a@b.c", "no address: mail a@b.c"},
    };
    for (const auto& c : cases) WriteLog(c.message);
    const std::string all = TempDir::read(path);
    for (const auto& c : cases) EXPECT_NE(all.find(std::string(";") + c.logged + "\r\n"), std::string::npos) << c.logged;
    for (const char* secret : {"s3cret", "token", "u:p"}) EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

TEST(DebugLog, isOwnerOnlyAndStartsAnewAtItsSizeLimit)
{
    TempDir dir;
    const std::string path = dir.file("zepora.log");
    LogPathGuard guard(path);
    const mode_t saved = ::umask(0);
    WriteLog("first");
    ::umask(saved);
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const std::string block(64 * 1024, 'x');
    for (int i = 0; i < 70; ++i) WriteLog(block); // 4.4 MiB in all
    const auto size = std::filesystem::file_size(path);
    const auto moved = std::filesystem::file_size(path + ".1");
    EXPECT_LE(moved, 4u * 1024 * 1024 + block.size() + 64);
    EXPECT_GE(moved, 4u * 1024 * 1024);
    EXPECT_LT(size, 1024u * 1024);
    EXPECT_NE(TempDir::read(path + ".1").substr(0, 64).find(";first\r\n"), std::string::npos);
}
