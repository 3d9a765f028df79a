#include "core/Paths.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace zepora::core;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

struct AppDirOverride {
    explicit AppDirOverride(const fs::path& dir) { SetAppDirForTesting(dir.string()); }
    ~AppDirOverride() { SetAppDirForTesting({}); }
};

} // namespace

TEST(Paths, installedProgramReadsShareAndWritesToTheUsersDataFolder)
{
    zepora::testing::TempDir tmp;
    const fs::path bin = tmp.path() / "usr" / "bin";
    const fs::path share = tmp.path() / "usr" / "share" / "zepora";
    fs::create_directories(bin);
    fs::create_directories(share);
    zepora::testing::TempDir::write((share / "English.lng").string(), "x");
    ScopedEnv home("ZEPORA_HOME", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", (tmp.path() / "xdg").string());
    AppDirOverride app(bin);

    // The prefix is writable here (as /usr is for root), yet user files do not go into bin/.
    EXPECT_EQ(DataDir(), (tmp.path() / "xdg" / "zepora").string());
    EXPECT_TRUE(fs::is_directory(tmp.path() / "xdg" / "zepora"));
    EXPECT_EQ(FindShippedFile("English.lng"), (share / "English.lng").string());

    // A copy beside the program wins over the installed one.
    zepora::testing::TempDir::write((bin / "English.lng").string(), "y");
    EXPECT_EQ(FindShippedFile("English.lng"), (bin / "English.lng").string());
}

TEST(Paths, buildFolderKeepsItsFilesBesideTheProgramAndHomeOverridesBoth)
{
    zepora::testing::TempDir tmp;
    const fs::path build = tmp.path() / "build" / "src" / "app";
    fs::create_directories(build);
    ScopedEnv home("ZEPORA_HOME", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", (tmp.path() / "xdg").string());
    AppDirOverride app(build);
    EXPECT_EQ(DataDir(), build.string());
    EXPECT_EQ(FindShippedFile("Chart.ind"), (build / "Chart.ind").string()) << "nowhere: the program's folder";

    ScopedEnv demo("ZEPORA_HOME", (tmp.path() / "demo").string());
    EXPECT_EQ(DataDir(), (tmp.path() / "demo").string());
    zepora::testing::TempDir::write((tmp.path() / "demo" / "Distribution.dst").string(), "d");
    EXPECT_EQ(FindShippedFile("Distribution.dst"), (tmp.path() / "demo" / "Distribution.dst").string());
}

TEST(Paths, withoutAHomeTheDataFolderIsAnErrorNamingTheSetting)
{
    zepora::testing::TempDir tmp;
    const fs::path bin = tmp.path() / "usr" / "bin";
    fs::create_directories(bin);
    fs::create_directories(tmp.path() / "usr" / "share" / "zepora");
    ScopedEnv zeporaHome("ZEPORA_HOME", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    AppDirOverride app(bin);
    for (const std::optional<std::string>& home : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ScopedEnv unset("HOME", home);
        try {
            const std::string dir = DataDir();
            ADD_FAILURE() << "a data folder without a home: " << dir;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("ZEPORA_HOME"), std::string::npos) << e.what();
        }
    }
}
