// The screenshot mode (zepora --screenshots, zepora-screenshots --app-dir DIR --out DIR --user ID --password PW
// [--seconds N] [--language NAME] [--suffix TEXT]): renders the login window, signs in, and renders the main
// window after ticks have flowed for a while, then again with the MACD and KDJ panes in its chart (chart.png),
// then the price alerts tab (alerts.png), the account dialogs (account-*.png) and the previews of both account reports (report-*.png).
// Meant for an offscreen platform (scripts/screenshots sets it).
#include "app/Screenshots.h"
#include "app/ScreenshotsAlerts.h"

#include "core/Paths.h"
#include "core/Version.h"
#include "session/TAppDM.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/Screenshot.h"
#include "ui/common/TerminalApplication.h"
#include "ui/dialogs/TfrmLoginX.h"

#if __has_include("ui/workspace/TfrmExplorer.h")
#include "ui/workspace/TfrmExplorer.h"
#define ZEPORA_HAS_MAIN_WINDOW 1
#endif
#if __has_include("ui/news/NewsInstall.h")
#include "ui/news/NewsInstall.h"
#include "ui/news/TFormNewsDetail.h"
#include "ui/news/TLumRSSNewsGrid.h"
#include "ui/news/TfrmBroadcastDlg.h"
#include <QTabWidget>
#define ZEPORA_HAS_NEWS 1
#endif
#if __has_include("chart/tabs/TLumChartXMng.h")
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "app/ScreenshotsDrawings.h"
#include "app/ScreenshotsEditors.h"
#include "app/ScreenshotsTiles.h"
#include "app/ScreenshotsTrading.h"
#define ZEPORA_HAS_CHARTS 1
#endif
#if __has_include("ui/account/AccountDialogs.h")
#include "ui/account/TfrmAbout.h"
#include "ui/account/TfrmAccountDV.h"
#include "ui/account/TfrmAccountDlgX.h"
#include "ui/account/TfrmAccountPwd.h"
#include "ui/account/TfrmAccountRpt.h"
#include "ui/account/TfrmCustFundInOut.h"
#include "ui/common/DesktopServices.h"
#define ZEPORA_HAS_ACCOUNT_DIALOGS 1
#endif

#if __has_include("reports/preview/AccountReportWindow.h")
#include "core/DateTimeUtils.h"
#include "reports/TAccountReports.h"
#include "reports/preview/AccountReportWindow.h"
#include "reports/preview/TfrmReportPreview.h"
#define ZEPORA_HAS_REPORTS 1
#endif

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace zepora;

namespace {

// Lets the event loop run for a while: the windows settle, ticks arrive and repaint.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets the event loop run until `done` holds or `maxMs` have passed; says whether it holds.
bool settleUntil(const std::function<bool()>& done, int maxMs)
{
    for (int waited = 0; !done() && waited < maxMs; waited += 100) settle(100);
    return done();
}

bool shoot(QWidget* window, const QString& path)
{
    QString error;
    if (!ui::GrabToPng(window, path, &error)) {
        std::fprintf(stderr, "zepora-screenshots: %s\n", qPrintable(error));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

#if defined(ZEPORA_HAS_MAIN_WINDOW) && defined(ZEPORA_HAS_NEWS)
// The news page, the first item's detail and the broadcast dialog (on the newest mail).
bool shootNews(ui::TfrmExplorer& window, const QString& out)
{
    window.pcAccount->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("tsNews")));
    settle(500);
    bool ok = shoot(&window, out + QStringLiteral("/news.png"));
    auto* grid = window.findChild<ui::TLumRSSNewsGrid*>();
    if (grid && grid->DataRowCount() > 0) {
        grid->ShowDetail(0);
        settle(300);
        ok = shoot(grid->Detail(), out + QStringLiteral("/news-detail.png")) && ok;
        grid->Detail()->close();
    } else {
        std::fprintf(stderr, "zepora-screenshots: the news page is empty (is NewsUrl set?)\n");
        ok = false;
    }
    if (window.Hooks.BroadcastDialog) window.Hooks.BroadcastDialog();
    settle(300);
    if (auto* dialog = window.findChild<ui::TfrmBroadcastDlg*>())
        ok = shoot(dialog, out + QStringLiteral("/broadcast.png")) && ok;
    return ok;
}
#endif

#ifdef ZEPORA_HAS_ACCOUNT_DIALOGS
// The account dialogs, each shown on its own over the main window (the dividend list after its query ran).
bool shootAccountDialogs(session::TAppDM& dm, QWidget* window, const QString& out, const QString& suffix)
{
    ui::SetOpenUrlHook([](const std::string& url) { std::fprintf(stderr, "[browser] %s\n", url.c_str()); });
    auto fund = std::make_unique<ui::TfrmCustFundInOut>(&dm, window);
    fund->OpenPage(QString::fromStdString(dm.Distribution->CustPayUrl));
    std::pair<const char*, std::unique_ptr<QWidget>> dialogs[] = {
        {"account-password", std::make_unique<ui::TfrmAccountPwd>(&dm, window)},
        {"account-info", std::make_unique<ui::TfrmAccountDlgX>(&dm, window)},
        {"account-period", std::make_unique<ui::TfrmAccountRpt>(&dm, window)},
        {"account-dividends", std::make_unique<ui::TfrmAccountDV>(&dm, window)},
        {"account-fund-page", std::move(fund)},
        {"account-about", std::make_unique<ui::TfrmAbout>(*dm.Distribution, dm.Resources.get(),
                                                          core::ProgramVersionText(), window)},
    };
    for (auto& [name, dialog] : dialogs) {
        dialog->show();
        settle(1500);
        if (!shoot(dialog.get(), out + QStringLiteral("/%1%2.png").arg(QLatin1String(name), suffix))) return false;
        dialog->close();
    }
    return true;
}
#endif

#if defined(ZEPORA_HAS_MAIN_WINDOW) && defined(ZEPORA_HAS_REPORTS)
// Both account reports for this month so far, each at its first page.
bool shootReports(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out)
{
    reports::TAccountReports layouts;
    const double today = std::floor(core::NowDateTime());
    const double monthStart = today - (core::DecodeDateTime(today).day - 1);
    for (const auto& [kind, name] : {std::pair{session::TReportKind::Customer, "report-customer.png"},
                                     std::pair{session::TReportKind::Activity, "report-activity.png"}}) {
        const auto preview = reports::PrepareAccountReport(&window, dm, layouts, kind, monthStart, today, {});
        if (!preview) return false;
        preview->resize(900, 1180);
        preview->show();
        settle(500);
        if (!shoot(preview.get(), out + QLatin1Char('/') + QLatin1String(name))) return false;
    }
    return true;
}
#endif

} // namespace

int zepora::app::RunScreenshots(int argc, char** argv)
{
    std::map<std::string, std::string> opt{{"--seconds", "4"}};
    for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
    if (!opt.count("--app-dir") || !opt.count("--out") || !opt.count("--user") || !opt.count("--password")) {
        std::fprintf(stderr, "usage: zepora-screenshots --app-dir DIR --out DIR --user ID --password PW [--seconds N]\n");
        return 2;
    }
    ui::TerminalApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zepora Trade System"));
    ui::SetMessageBoxHook([](ui::MessageKind, const QString& caption, const QString& text) {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
        return false;
    });
    const QString out = QString::fromStdString(opt["--out"]);
    const QString suffix = QString::fromStdString(opt["--suffix"]);
    QDir().mkpath(out);

    session::TAppDM::Options options;
    options.appDir = opt["--app-dir"];
    session::TAppDM dm(options);
    // Says where the texts came from, so an installed copy can be checked for its shipped files.
    std::fprintf(stderr, "language file %s: %d texts\n", dm.Resources->FileName.c_str(), dm.Resources->Count());
    auto login = std::make_unique<ui::TfrmLoginX>(dm);
    login->show();
    settle(300);
    if (opt.count("--language")) {
        const int index = login->cmblanguage->findText(QString::fromStdString(opt["--language"]));
        if (index < 0) {
            std::fprintf(stderr, "zepora-screenshots: no language %s\n", opt["--language"].c_str());
            return 2;
        }
        login->cmblanguage->setCurrentIndex(index);
        login->cmblanguageChange();
        settle(100);
    }
    if (!shoot(login.get(), out + QStringLiteral("/login") + suffix + QStringLiteral(".png"))) return 1;
    login->cmbUser->setEditText(QString::fromStdString(opt["--user"]));
    login->edtPwd->setText(QString::fromStdString(opt["--password"]));
    login->BitBtn4Click();
    if (login->result() != QDialog::Accepted) {
        std::fprintf(stderr, "zepora-screenshots: the sign-in failed\n");
        return 1;
    }
    login.reset();
#ifdef ZEPORA_HAS_MAIN_WINDOW
    auto window = std::make_unique<ui::TfrmExplorer>(dm);
#ifdef ZEPORA_HAS_NEWS
    ui::InstallNews(window->Hooks, dm, window.get());
#endif
    window->resize(1366, 768);
    window->show();
    settle(std::stoi(opt["--seconds"]) * 1000);
#ifdef ZEPORA_HAS_CHARTS
    // Closed trades, minutes apart by the time chart-trading.png is rendered: its trade markers.
    if (!app::TradeForMarkers(dm, false)) return 1;
#endif
    if (!shoot(window.get(), out + QStringLiteral("/main") + suffix + QStringLiteral(".png"))) return 1;
    if (!app::ShootAlerts(*window, dm, out, suffix)) return 1;
#ifdef ZEPORA_HAS_CHARTS
    // A slow machine may still be fetching the history when the main window has been rendered.
    chart::TfrmStockChart* frame = nullptr;
    if (settleUntil([&] { return (frame = window->ChartMng->ActiveChart()) && frame->Loaded; }, 10000)) {
        frame->Chart->AddIndicator("MACD", false);
        frame->Chart->AddIndicator("KDJ", true);
        settle(1500);
        if (!shoot(window.get(), out + QStringLiteral("/chart") + suffix + QStringLiteral(".png"))) return 1;
        if (!app::ShootChartAlerts(*window, dm, out, suffix)) return 1;
        if (!app::ShootEditors(window.get(), *window->ChartMng, out, suffix)) return 1;
        if (!app::ShootDrawings(*window->ChartMng, out, suffix)) return 1;
        if (!app::ShootTimeShare(*window->ChartMng, out, suffix)) return 1;
        if (!app::ShootMinuteChart(*window->ChartMng, window.get(), out, suffix)) return 1;
        if (!app::ShootTiledCharts(*window, dm, out, suffix)) return 1;
        if (!app::TradeForMarkers(dm, true)) return 1;
    } else {
        std::fprintf(stderr, "zepora-screenshots: the chart had no history; chart.png was not rendered\n");
        return 1;
    }
#endif
#ifdef ZEPORA_HAS_NEWS
    if (suffix.isEmpty() && !shootNews(*window, out)) return 1;
#endif
#ifdef ZEPORA_HAS_ACCOUNT_DIALOGS
    if (!shootAccountDialogs(dm, window.get(), out, suffix)) return 1;
#endif
#ifdef ZEPORA_HAS_REPORTS
    if (suffix.isEmpty() && !shootReports(*window, dm, out)) return 1;
#endif
#ifdef ZEPORA_HAS_CHARTS
    // Last: the orders it places would show in the pictures above.
    if (!app::ShootTrading(*window, dm, out, suffix)) return 1;
#endif
#else
    std::fprintf(stderr, "zepora-screenshots: no main window in this build; only the login window was rendered\n");
#endif
    return 0;
}
