/*
 * Wires the market news grid and the broadcast dialog into the main window and into the session's
 * trading callbacks. The grid fills the page named "tsNews" and gets its feed address, server time
 * zone and proxy from the configuration before its first, empty Fill. The hooks and the broadcast
 * callback capture QPointers, so a call made after a widget is destroyed does nothing.
 */
#include "ui/news/NewsInstall.h"

#include "core/DebugLog.h"
#include "model/NewsText.h"
#include "session/TAppDM.h"
#include "ui/news/TLumRSSNewsGrid.h"
#include "ui/news/TfrmBroadcastDlg.h"

#include <QPointer>
#include <QVBoxLayout>

#include <cstdlib>
#include <string_view>

namespace zepora::ui {

namespace {

TLumRSSNewsGrid* createNewsGrid(session::TAppDM& dm, QWidget* page)
{
    auto* grid = new TLumRSSNewsGrid(page);
    auto* box = new QVBoxLayout(page);
    // With zero margins the grid covers the whole page.
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(grid);
    grid->SetResources(dm.Resources.get());
    grid->SetupLook();
    grid->BuildTitles();
    grid->FeedUrl = model::NewsFeedAddress(dm.Config->NewsUrl, dm.Config->ZEP_Host, dm.Resources->LanguageKind());
    std::string zone;
    // The parameter defaults to "8"; atoi turns a value that is not a number into 0.
    dm.SysParams->GetParamStr("ServerTimeZone", "8", zone);
    grid->TimeZone = std::atoi(zone.c_str());
    grid->SetProxy(TLumRSSNewsGrid::ProxyFor(*dm.Config));
    grid->Fill();
    return grid;
}

} // namespace

void InstallNews(ExplorerHooks& hooks, session::TAppDM& dm, QWidget* window)
{
    QWidget* page = window->findChild<QWidget*>(QStringLiteral("tsNews"));
    // Without a news page the grid is skipped, but the broadcast dialog is still created.
    if (!page) {
        core::WriteLog("News: the main window has no news page");
    } else {
        QPointer<TLumRSSNewsGrid> grid(createNewsGrid(dm, page));
        hooks.StartNews = [grid] {
            if (grid) grid->Start(true);
        };
    }
    QPointer<TfrmBroadcastDlg> dialog(new TfrmBroadcastDlg(&dm, dm.Mails.get(), window));
    hooks.BroadcastDialog = [dialog] {
        if (dialog) dialog->ShowBroadcasts();
    };
    session::TClientTrading* trading = dm.Trading.get();
    trading->OnBroadcast = [trading, dialog](const char* data, int len) {
        // A broadcast is dropped when the dialog is gone or the length is zero or negative.
        // Otherwise it is appended and the mail listeners are told.
        if (!dialog || len <= 0) return;
        dialog->AppendBroadcast(std::string_view(data, static_cast<std::size_t>(len)));
        if (trading->OnMailsChanged) trading->OnMailsChanged();
    };
    // Once the dialog is destroyed the callback is cleared, so from then on broadcasts reach no
    // code at all.
    QObject::connect(dialog, &QObject::destroyed, [trading] { trading->OnBroadcast = nullptr; });
}

} // namespace zepora::ui
