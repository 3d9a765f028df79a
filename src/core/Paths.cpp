#include "core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zepora::core {
namespace {

std::string& appDirOverride()
{
    static std::string dir;
    return dir;
}

fs::path exePath()
{
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

// An installed program sits in bin/ beside share/zepora. Its folder is no place for user files even when
// it happens to be writable (a prefix of the user's own, or a program run by root).
bool installedIn(const fs::path& appDir)
{
    std::error_code ec;
    return appDir.filename() == "bin" && fs::is_directory(appDir.parent_path() / "share" / "zepora", ec);
}

} // namespace

std::string AppDir()
{
    if (!appDirOverride().empty())
        return appDirOverride();
    auto dir = exePath().parent_path().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string ProgramName()
{
    return exePath().stem().string();
}

std::string DataDir()
{
    std::string dir;
    if (const char* home = std::getenv("ZEPORA_HOME"); home && *home) {
        dir = home;
    } else if (auto app = AppDir(); !app.empty() && !installedIn(app) && ::access(app.c_str(), W_OK) == 0) {
        dir = app;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = std::string(xdg) + "/zepora";
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        dir = std::string(h) + "/.local/share/zepora";
    } else {
        // Never a folder in the shared temporary directory: anyone could make it first and read or plant
        // the account's files.
        throw std::runtime_error("no folder for the program's files: HOME is not set (set ZEPORA_HOME to one)");
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string FindShippedFile(const std::string& name)
{
    const fs::path app = AppDir();
    const fs::path candidates[] = {app / name, app / "share" / name, app.parent_path() / "share" / "zepora" / name,
                                   fs::path(DataDir()) / name};
    std::error_code ec;
    for (const auto& c : candidates)
        if (fs::exists(c, ec))
            return c.string();
    return (app / name).string();
}

std::string NormalizePath(const std::string& path)
{
    std::string s = path;
    for (auto& c : s)
        if (c == '/') c = '\\';
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
            out.push_back('\\');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::string JoinPath(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const auto& p : parts) s += p + "\\";
    s = NormalizePath(NormalizePath(s));
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

std::string ToNativePath(const std::string& path)
{
    std::string s = path;
    for (auto& c : s)
        if (c == '\\') c = '/';
    return s;
}

void SetAppDirForTesting(const std::string& dir)
{
    appDirOverride() = dir;
}

} // namespace zepora::core
