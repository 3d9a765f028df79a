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

// Walks /proc and calls `match` with each readable process's id and executable until it answers true.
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
        if (!exe.empty() && match(static_cast<pid_t>(pid), exe)) {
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

// A pid file descriptor of the first running companion named `exeName` in `folder`, or -1. The
// descriptor is taken first and the process's identity checked after it: while the process behind the
// descriptor still runs its id cannot have been handed on, so what was checked is what will be signalled.
int openCompanion(std::string_view exeName, const fs::path& folder)
{
    const auto companion = [&](const fs::path& exe) {
        return SameText(exe.filename().string(), exeName) && sameFolder(exe.parent_path(), folder);
    };
    int pidfd = -1;
    findProcess([&](pid_t pid, const fs::path& seen) {
        if (!companion(seen)) return false;
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) {
            WriteLogFmt("KillProcessByName: cannot watch process %d (errno %d)", static_cast<int>(pid), errno);
            return false;
        }
        pollfd ended{fd, POLLIN, 0};
        if (companion(executableOf(pid)) && ::poll(&ended, 1, 0) == 0) {
            pidfd = fd;
            return true;
        }
        ::close(fd);
        return false;
    });
    return pidfd;
}

} // namespace

pid_t FindProcessByName(std::string_view exeName)
{
    return findProcess([&](pid_t, const fs::path& exe) { return SameText(exe.filename().string(), exeName); });
}

bool KillProcessByName(std::string_view exeName, int waitMs)
{
    const int pidfd = openCompanion(exeName, AppDir());
    if (pidfd < 0) return false;
    bool ended = waitForExit(pidfd, waitMs);
    if (!ended && ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0)
        ended = waitForExit(pidfd, 5000);
    ::close(pidfd);
    return ended;
}

} // namespace zepora::core
