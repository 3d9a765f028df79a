/*
 * Two screenshot steps fill the alert store with fixed alerts and grab the main window once the
 * live quotes have fired one of them. Both open the alert store if it is closed and clear it
 * first. ShootAlerts leaves its three alerts in place, while ShootChartAlerts removes its own at
 * the end. Each waits up to 15 s, in 100 ms event-loop turns, for the firing alert to reach
 * Triggered, and takes the picture even if it never does.
 */
#include "app/ScreenshotsAlerts.h"

#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "session/TAppDM.h"
#include "ui/alerts/AlertListPage.h"
#include "ui/common/Screenshot.h"
#include "ui/workspace/TfrmExplorer.h"

#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace zepora::app {
namespace {

// Runs a local event loop for `ms` milliseconds, so timers, incoming quotes and repaints are
// processed meanwhile.
void settleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Builds an alert on p's symbol; every field not set here keeps PriceAlert's default.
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
    // Takes the first three products with a positive bid, in store order, so that no alert is
    // based on a zero price.
    for (int i = 0; i < dm.Products->Count() && priced.size() < 3; ++i)
        if (dm.Products->Items(i)->Bid > 0) priced.push_back(dm.Products->Items(i));
    if (priced.size() < 3) {
        std::fprintf(stderr, "zepora-screenshots: fewer than three products have prices; no alerts.png\n");
        return false;
    }
    // Clears earlier alerts so the list holds exactly the three added below.
    dm.Alerts->RemoveAll();
    // Sets the level 2% above the bid, so it stays waiting: a bid of 1.2500 gives 1.2750.
    dm.Alerts->Add(alertOn(*priced[0], model::AlertCondition::RisesTo, priced[0]->Bid * 1.02, "突破前高"));
    // The price is 0 and the note is empty; the condition lies in Formula and Period instead.
    model::PriceAlert formula = alertOn(*priced[1], model::AlertCondition::RisesTo, 0, "");
    formula.Formula = "CROSS(MA(C,5),MA(C,20))";
    formula.Period = 30;
    dm.Alerts->Add(formula);
    // Below the price already: the next quote of the symbol fires it.
    const std::int64_t firing =
        dm.Alerts->Add(alertOn(*priced[2], model::AlertCondition::RisesTo, priced[2]->Bid * 0.99, "回调买入"));
    // Waits at most 150 turns of 100 ms, after which the picture is taken regardless of the state.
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
    // Goes back to the first tab so later pictures of the window start from it.
    window.pcAccount->setCurrentIndex(0);
    return true;
}

bool ShootChartAlerts(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix)
{
    chart::TfrmStockChart* frame = window.ChartMng->ActiveChart();
    // Without an active chart, the product stays null and the plot stays default, so the check
    // below rejects it.
    const model::TProductItem* p = frame ? dm.Products->ProductBySymbol(frame->ChartSymbol) : nullptr;
    const chart::OverlayPlot plot = frame ? frame->Chart->PricePlot() : chart::OverlayPlot{};
    if (!p || p->Bid <= 0 || !plot.valid()) {
        std::fprintf(stderr, "zepora-screenshots: no chart with live prices for chart-alerts.png\n");
        return false;
    }
    if (!dm.Alerts->IsOpen()) dm.OpenAlerts();
    dm.Alerts->RemoveAll();
    // `scale` is 10 to the product's digit count: Digit 4 gives 10000, so 10 / scale is 0.0010 and
    // levels round to four decimals.
    const double scale = std::pow(10.0, p->Digit);
    // Gives the price at the row lying `part` of the way down the price plot, rounded to the
    // product's digits.
    const auto levelAt = [&](double part) {
        return std::round(chart::LevelOfRow(plot, plot.top + static_cast<int>((plot.bottom - plot.top) * part)) * scale) / scale;
    };
    // max and min keep the waiting alerts at least 10 price steps from the bid, so neither fires
    // at once. With bid 1.2500 and Digit 4, the rising alert is at least 1.2510 and the falling
    // one at most 1.2490.
    dm.Alerts->Add(alertOn(*p, model::AlertCondition::RisesTo, std::max(levelAt(0.2), p->Bid + 10 / scale), "突破前高"));
    dm.Alerts->Add(alertOn(*p, model::AlertCondition::FallsTo, std::min(levelAt(0.75), p->Bid - 10 / scale), ""));
    // At or below the price already: the next quote of the symbol fires it, and it stays faint.
    const std::int64_t firing = dm.Alerts->Add(alertOn(*p, model::AlertCondition::RisesTo, p->Bid - 3 / scale, "回调买入"));
    for (int waited = 0; waited < 15000; waited += 100) {
        if (dm.Alerts->Find(firing)->State == model::AlertState::Triggered) break;
        settleFor(100);
    }
    settleFor(2000); // the fired line's flash is over
    const QString path = out + QStringLiteral("/chart-alerts") + suffix + QStringLiteral(".png");
    QString error;
    const bool saved = ui::GrabToPng(&window, path, &error);
    if (saved) std::printf("%s\n", qPrintable(path));
    else std::fprintf(stderr, "zepora-screenshots: %s\n", qPrintable(error));
    // Removes this step's alerts so later pictures of the chart show no alert lines.
    dm.Alerts->RemoveAll();
    return saved;
}

} // namespace zepora::app
