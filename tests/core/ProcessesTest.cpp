#include "core/Paths.h"
#include "core/Processes.h"
#include "core/Version.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zepora::core;
using zepora::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Starts a copy of `sleep` under the given file name and returns once it runs; the caller reaps it.
// The pipe's write end closes on exec, so the read returns exactly when the new program is in place.
pid_t startSleeper(const std::string& exe)
{
    fs::copy_file("/bin/sleep", exe, fs::copy_options::overwrite_existing);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(exe.c_str(), exe.c_str(), "30", static_cast<char*>(nullptr));
        const char failed = 1;
        (void)::write(fds[1], &failed, 1);
        ::_exit(127);
    }
    ::close(fds[1]);
    char byte;
    ssize_t n;
    do {
        n = ::read(fds[0], &byte, 1);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    return n == 0 ? pid : -1;
}

struct AppDirGuard {
    explicit AppDirGuard(const std::string& dir) { SetAppDirForTesting(dir); }
    ~AppDirGuard() { SetAppDirForTesting(""); }
};

} // namespace

TEST(Processes, findsByNameAndKillsOnlyCompanionsInOwnFolder)
{
    TempDir own, elsewhere;
    const std::string companion = own.file("voreda-zt");
    const std::string stranger = elsewhere.file("stranger-zt");
    const pid_t a = startSleeper(companion);
    const pid_t b = startSleeper(stranger);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    AppDirGuard guard(own.path().string());

    EXPECT_EQ(FindProcessByName("VOREDA-ZT"), a);
    EXPECT_EQ(FindProcessByName("stranger-zt"), b);
    EXPECT_EQ(FindProcessByName("no-such-program-zt"), 0);

    EXPECT_FALSE(KillProcessByName("stranger-zt", 0)); // not in the program's folder: left alone
    EXPECT_TRUE(KillProcessByName("voreda-zt", 0));
    int status = 0;
    ASSERT_EQ(::waitpid(a, &status, 0), a);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(::waitpid(b, &status, WNOHANG), 0); // still running
    EXPECT_EQ(FindProcessByName("voreda-zt"), 0);

    ::kill(b, SIGKILL);
    ::waitpid(b, &status, 0);
}

TEST(Version, programAndFileVersions)
{
    const std::string own = ProgramVersionText();
    EXPECT_EQ(own, std::string(ZEPORA_VERSION) + ".0");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(FileVersionText(self), own);

    TempDir dir;
    const std::string copy = dir.file("copy-of-tests");
    fs::copy_file(self, copy);
    EXPECT_EQ(FileVersionText(copy), own); // read from the stamp inside the file
    EXPECT_EQ(FileVersionText("/bin/sleep"), "");
    EXPECT_EQ(FileVersionText(dir.file("missing.exe")), "-1");
}
