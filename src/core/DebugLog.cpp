#include "core/DebugLog.h"

#include "core/Paths.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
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
        line.append(stamp).append(";").append(message).append("\r\n");
        // Opened and closed per entry with O_APPEND, so a crash loses nothing and two copies can share it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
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
