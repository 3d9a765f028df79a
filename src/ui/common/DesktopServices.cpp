/*
 * Opens web addresses and plays sound files through the desktop, unless a test hook is set. When a
 * hook is set, it receives the normalized url or the original path, and the call reports success.
 * Each hook is a function-local static, so setting an empty function brings back the desktop
 * behaviour.
 */
#include "ui/common/DesktopServices.h"

#include "core/DebugLog.h"
#include "core/Paths.h"
#include "core/TextUtils.h"
#include "ui/common/GbkText.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zepora::ui {
namespace {
std::function<void(const std::string&)>& urlHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}
std::function<void(const std::string&)>& soundHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}
} // namespace

void SetOpenUrlHook(std::function<void(const std::string& url)> hook)
{
    urlHook() = std::move(hook);
}

void SetPlaySoundHook(std::function<void(const std::string& path)> hook)
{
    soundHook() = std::move(hook);
}

bool OpenUrl(std::string_view address)
{
    const std::string url = core::NormalizeUrl(core::Trim(address));
    if (url.empty()) {
        // A blank address fails silently; only a non-blank one that normalizes to nothing is
        // logged.
        if (!core::Trim(address).empty()) core::WriteLog("OpenUrl: not a web address, not opened: " + std::string(address));
        return false;
    }
    if (urlHook()) {
        urlHook()(url);
        return true;
    }
    // The url is code page 936 bytes, so it is converted to QString before Qt parses it.
    const bool ok = QDesktopServices::openUrl(QUrl(FromGbk(url), QUrl::TolerantMode));
    if (!ok) core::WriteLog("OpenUrl failed: " + url);
    return ok;
}

bool PlaySoundFile(const std::string& path)
{
    const QString file = QString::fromStdString(core::ToNativePath(path));
    // The existence check comes before the hook, so tests only ever see plays of files that exist.
    if (!QFileInfo::exists(file)) return false;
    if (soundHook()) {
        soundHook()(path);
        return true;
    }
    for (const char* player : {"pw-play", "paplay", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (program.isEmpty()) continue;
        QStringList args;
        // aplay gets -q to stay quiet. A player that fails to start gives way to the next one in
        // the list.
        if (QLatin1String(player) == QLatin1String("aplay")) args << QStringLiteral("-q");
        args << file;
        if (QProcess::startDetached(program, args)) return true;
    }
    core::WriteLog("PlaySoundFile: no sound player for " + path);
    return false;
}

} // namespace zepora::ui
