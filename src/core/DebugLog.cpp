#include "core/DebugLog.h"

#include "core/Paths.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zepora::core {
namespace {

std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}

std::string& logPathSetting()
{
    static std::string path;
    return path;
}

// A log grows to this size, then starts over beside the previous one (<log>.1), so a long-running or
// chatty program never fills the disk.
constexpr off_t kLogSizeLimit = 4 * 1024 * 1024;

// Every address's user part ("scheme://user:password@host") shown as "***": a log is sent along with
// trouble reports and must not carry a proxy's or a feed's credentials.
std::string maskedCredentials(std::string_view message)
{
    std::string out;
    out.reserve(message.size());
    std::size_t at = 0;
    for (std::size_t scheme; (scheme = message.find("://", at)) != std::string_view::npos;) {
        const std::size_t start = scheme + 3;
        std::size_t end = start;
        while (end < message.size() && !std::strchr("/?# \t\r\n\"'<>", message[end])) ++end;
        const std::string_view authority = message.substr(start, end - start);
        const std::size_t user = authority.rfind('@');
        out.append(message.substr(at, start - at));
        if (user != std::string_view::npos) out.append("***").append(authority.substr(user));
        else out.append(authority);
        at = end;
    }
    out.append(message.substr(at));
    return out;
}

// Opens the log for appending, created owner-only; a log that reached its limit is moved aside first.
int openLog(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size >= kLogSizeLimit) ::rename(path.c_str(), (path + ".1").c_str());
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

} // namespace

std::string LogFilePath()
{
    std::lock_guard lock(logMutex());
    if (logPathSetting().empty())
        logPathSetting() = DataDir() + "/" + ProgramName() + ".log";
    return logPathSetting();
}

void SetLogFilePath(const std::string& path)
{
    std::lock_guard lock(logMutex());
    logPathSetting() = path;
}

void WriteLog(std::string_view message)
{
    try {
        const std::string path = LogFilePath();
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
        std::string line;
        line.reserve(message.size() + 32);
        line.append(stamp).append(";").append(maskedCredentials(message)).append("\r\n");
        // Opened and closed per entry with O_APPEND, so a crash loses nothing and two copies can share it.
        const int fd = openLog(path);
        if (fd < 0)
            return;
        const char* p = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::close(fd);
    } catch (...) {
    }
}

void WriteLogFmt(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    if (n >= 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), pattern, args);
        WriteLog(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
    va_end(args);
}

} // namespace zepora::core
