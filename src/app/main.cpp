// The terminal's entry: the start switch, the application, the controller, the login, the main window.
#include "app/Screenshots.h"
#include "core/DebugLog.h"
#include "core/Paths.h"
#include "core/Version.h"
#include "session/TAppDM.h"
#include "ui/common/ApplicationIcon.h"
#include "ui/common/KeychainSecretStore.h"
#include "ui/common/StartSwitch.h"
#include "ui/common/TerminalApplication.h"
#include "ui/dialogs/TfrmLoginX.h"

#if __has_include("ui/workspace/TfrmExplorer.h")
#include "ui/workspace/TfrmExplorer.h"
#if __has_include("ui/orders/OrderDialogs.h")
#include "ui/orders/OrderDialogs.h"
#endif
#if __has_include("ui/news/NewsInstall.h")
#include "ui/news/NewsInstall.h"
#endif
#if __has_include("ui/account/AccountDialogs.h")
#include "ui/account/AccountDialogs.h"
#endif
#include "ui/workspace/WorkspaceKeeper.h"
#if __has_include("reports/preview/AccountReportWindow.h")
#include "app/ReportsInstall.h"
// Defined only when the report preview header exists, and only inside the main-window branch, so
// reports are never installed without a main window.
#define ZEPORA_HAS_REPORTS 1
#endif
// Without a main window, run returns 0 right after a successful login.
#define ZEPORA_HAS_MAIN_WINDOW 1
#endif

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

using namespace zepora;

namespace {

// Printed to stdout by --help or -h.
const char* const kUsageText =
    "usage: zepora -VIDEZ   start the terminal with the servers of the distribution file\n"
    "       zepora -DEBUG   start it with the servers of CntConfig.ini\n"
    "       zepora --screenshots --app-dir DIR --out DIR --user ID --password PW [--seconds N]\n"
    "                       sign in and render the login and main windows to PNG files in DIR\n"
    "       zepora --help | --version\n";

// The distribution file names the servers. One in the user's data folder (a demo home, or one written by
// zepora-dealer --write-distribution) wins over the one shipped with the program.
std::string programDirectory()
{
    // The error_code overloads make a failed existence check count as "not there" instead of
    // throwing.
    std::error_code ec;
    const std::string data = core::DataDir();
    // Search order: the data folder, then the folder of the shipped file, then the program folder
    // when neither exists.
    if (std::filesystem::exists(std::filesystem::path(data) / "Distribution.dst", ec)) return data;
    const std::string dst = core::FindShippedFile("Distribution.dst");
    if (std::filesystem::exists(core::ToNativePath(dst), ec))
        return std::filesystem::path(core::ToNativePath(dst)).parent_path().string();
    return core::AppDir();
}

int run(int argc, char** argv, const ui::StartSwitch& start)
{
    ui::TerminalApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zepora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zepora Trade System"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zepora"));
    const std::string appDir = programDirectory();
    QApplication::setWindowIcon(ui::ApplicationIcon(appDir));

    // Declared before dm, so it outlives dm, which keeps a pointer to it through the options.
    ui::KeychainSecretStore secrets;
    session::TAppDM::Options options;
    options.debugStart = start.debug;
    options.appDir = appDir;
    options.secrets = &secrets;
    session::TAppDM dm(options);
    // Until a main window takes it over, the server's session end ends the program.
    dm.Trading->OnSessionEnd = [] { QCoreApplication::exit(0); };

    bool signedIn = false;
    {
        // The dialog lives in its own scope, so it is destroyed before any main window is built.
        ui::TfrmLoginX login(dm);
        signedIn = login.exec() == QDialog::Accepted;
    }
    // A cancelled login ends the program with 0.
    if (!signedIn) return 0;
#ifdef ZEPORA_HAS_MAIN_WINDOW
    auto window = std::make_unique<ui::TfrmExplorer>(dm);
#if __has_include("ui/orders/OrderDialogs.h")
    ui::InstallOrderDialogs(window->Hooks, dm, window.get());
#endif
#if __has_include("ui/news/NewsInstall.h")
    ui::InstallNews(window->Hooks, dm, window.get());
#endif
#if __has_include("ui/account/AccountDialogs.h")
    ui::InstallAccountDialogs(*window, dm);
#endif
#ifdef ZEPORA_HAS_REPORTS
    app::InstallAccountReports(window->Hooks, dm, window.get());
#endif
    // The saved workspace is restored before the window is shown, so the window opens with its
    // saved layout and maximized state.
    auto* workspace = new ui::WorkspaceKeeper(*window, dm);
    workspace->Restore();
    if (workspace->WantsMaximized()) window->showMaximized();
    else window->show();
    // The event loop runs until the application exits; the window is destroyed after it returns.
    return app.exec();
#else
    return 0;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // --screenshots is honoured only as the first argument. Its handler receives argv shifted by
    // one, so it sees "--screenshots" in the program name's place.
    if (!args.empty() && args[0] == "--screenshots") return app::RunScreenshots(argc - 1, argv + 1);
    // --help and --version may appear anywhere in the arguments; whichever comes first wins.
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsageText, stdout);
            return 0;
        }
        if (a == "--version") {
            std::puts(core::VersionLine("zepora").c_str());
            return 0;
        }
    }
    const ui::StartSwitch start = ui::ParseStartSwitch(args);
    // Without a start switch, the program exits with 0 and shows nothing.
    if (!start.run) {
        // The updater starts the terminal with -VIDEZ; without a switch nothing is shown.
        std::fprintf(stderr, "zepora: start with -VIDEZ (or -DEBUG for the servers of CntConfig.ini)\n");
        return 0;
    }
    // Exceptions escaping run are logged and printed, and the program exits with 1.
    try {
        return run(argc, argv, start);
    } catch (const std::exception& e) {
        core::WriteLogFmt("Application Error: %s", e.what());
        std::fprintf(stderr, "zepora: %s\n", e.what());
        return 1;
    }
}
