/*
 * Opens three extra chart tabs and waits up to 10 s for every chart's history. It then tiles all
 * charts in the main window and grabs it. Afterwards it goes back to tabbed view, closes tabs from
 * the end until the original count remains and restores the current tab. A load or write failure
 * is reported, and the restoring steps still run.
 */
#include "app/ScreenshotsTiles.h"

#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "model/TProducts.h"
#include "session/TAppDM.h"
#include "ui/workspace/TfrmExplorer.h"

#include <QAction>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace zepora::app {

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A sheet without a frame counts as loaded.
bool allLoaded(chart::TLumChartXMng& charts)
{
    for (int i = 0; i < charts.count(); ++i)
        if (chart::TfrmStockChart* f = charts.Sheet(i)->Frame(); f && !f->Loaded)
            return false;
    return true;
}

} // namespace

bool ShootTiledCharts(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix)
{
    chart::TLumChartXMng& charts = *window.ChartMng;
    const int kept = charts.count(), active = charts.currentIndex();
    const int products = dm.Products->Count();
    const int periods[] = {60, 15, 1440};
    for (int k = 0; k < 3 && products > 0; ++k) {
        // (k + 1) % products picks products 1, 2 and 3 when at least four exist; with two products
        // it gives 1, 0, 1.
        const model::TProductItem& p = *dm.Products->Items((k + 1) % products);
        charts.OpenChart(p.sName, p.Symbol, periods[k], p.Digit, p.DSymbol);
    }
    for (int waited = 0; !allLoaded(charts) && waited < 10000; waited += 100)
        settle(100);
    // Needs the charts loaded and at least four tabs; with no products, no chart is opened and the
    // count stays below four when only one tab was kept.
    bool ok = allLoaded(charts) && charts.count() >= 4;
    window.actChartsTiled->trigger();
    settle(1500); // a few ticks in every chart
    const QString path = out + QStringLiteral("/charts-tiled") + suffix + QStringLiteral(".png");
    if (!ok)
        std::fprintf(stderr, "zepora-screenshots: four charts with history did not come; %s was not rendered\n",
                     qPrintable(path));
    else if (!(ok = window.grab().save(path, "PNG")))
        std::fprintf(stderr, "zepora-screenshots: cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
    window.actChartsTabbed->trigger();
    // Closes tabs from the end until only `kept` remain.
    while (charts.count() > kept)
        charts.CloseTab(charts.count() - 1);
    charts.setCurrentIndex(active);
    return ok;
}

} // namespace zepora::app
