#include "core/DebugLog.h"
#include "core/Paths.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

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
