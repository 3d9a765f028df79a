#include "app/ScreenshotsAlerts.h"

#include "session/TAppDM.h"
#include "ui/alerts/AlertListPage.h"
#include "ui/common/Screenshot.h"
#include "ui/workspace/TfrmExplorer.h"

#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace zepora::app {
namespace {

void settleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

model::PriceAlert alertOn(const model::TProductItem& p, model::AlertCondition c, double price, const char* note)
{
    model::PriceAlert a;
    a.Symbol = p.Symbol;
    a.Condition = c;
    a.Price = price;
    a.Note = note;
    return a;
}

} // namespace

bool ShootAlerts(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix)
{
    if (!dm.Alerts->IsOpen()) dm.OpenAlerts();
    std::vector<const model::TProductItem*> priced;
    for (int i = 0; i < dm.Products->Count() && priced.size() < 3; ++i)
        if (dm.Products->Items(i)->Bid > 0) priced.push_back(dm.Products->Items(i));
    if (priced.size() < 3) {
        std::fprintf(stderr, "zepora-screenshots: fewer than three products have prices; no alerts.png\n");
        return false;
    }
    dm.Alerts->RemoveAll();
    dm.Alerts->Add(alertOn(*priced[0], model::AlertCondition::RisesTo, priced[0]->Bid * 1.02, "突破前高"));
    dm.Alerts->Add(alertOn(*priced[1], model::AlertCondition::FallsTo, priced[1]->Bid * 0.97, ""));
    // Below the price already: the next quote of the symbol fires it.
    const std::int64_t firing =
        dm.Alerts->Add(alertOn(*priced[2], model::AlertCondition::RisesTo, priced[2]->Bid * 0.99, "回调买入"));
    for (int waited = 0; waited < 15000; waited += 100) {
        if (dm.Alerts->Find(firing)->State == model::AlertState::Triggered) break;
        settleFor(100);
    }
    window.pcAccount->setCurrentWidget(window.AlertPage);
    settleFor(300);
    const QString path = out + QStringLiteral("/alerts") + suffix + QStringLiteral(".png");
    QString error;
    if (!ui::GrabToPng(&window, path, &error)) {
        std::fprintf(stderr, "zepora-screenshots: %s\n", qPrintable(error));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    window.pcAccount->setCurrentIndex(0);
    return true;
}

} // namespace zepora::app
