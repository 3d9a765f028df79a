#include "core/Processes.h"

#include "core/DebugLog.h"
#include "core/Paths.h"
#include "core/TextUtils.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zepora::core {
namespace {

constexpr int kMaxProcesses = 1025;

fs::path executableOf(pid_t pid)
{
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? fs::path() : exe;
}

// Walks /proc and calls `match` with each readable process's executable until it answers true.
template <typename Match>
pid_t findProcess(Match match)
{
    DIR* dir = ::opendir("/proc");
    if (!dir) return 0;
    pid_t found = 0;
    int seen = 0;
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        if (++seen > kMaxProcesses) break;
        const fs::path exe = executableOf(static_cast<pid_t>(pid));
        if (!exe.empty() && match(exe)) {
            found = static_cast<pid_t>(pid);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Waits for the process behind `pidfd` to end, up to waitMs; true when it has.
bool waitForExit(int pidfd, int waitMs)
{
    pollfd p{pidfd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, waitMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

} // namespace

pid_t FindProcessByName(std::string_view exeName)
{
    return findProcess([&](const fs::path& exe) { return SameText(exe.filename().string(), exeName); });
}

bool KillProcessByName(std::string_view exeName, int waitMs)
{
    const fs::path ownFolder = AppDir();
    const pid_t pid = findProcess([&](const fs::path& exe) {
        return SameText(exe.filename().string(), exeName) && sameFolder(exe.parent_path(), ownFolder);
    });
    if (pid == 0) return false;
    // A pid file descriptor pins the process: a recycled pid can never receive the kill.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        WriteLogFmt("KillProcessByName: cannot watch process %d (errno %d)", static_cast<int>(pid), errno);
        return false;
    }
    bool ended = waitForExit(pidfd, waitMs);
    if (!ended && ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0)
        ended = waitForExit(pidfd, 5000);
    ::close(pidfd);
    return ended;
}

} // namespace zepora::core
