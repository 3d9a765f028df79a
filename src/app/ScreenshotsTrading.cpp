#include "app/ScreenshotsTrading.h"

#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "model/BillRequests.h"
#include "model/TProducts.h"
#include "serial/Record.h"
#include "session/TAppDM.h"
#include "ui/workspace/ChartTrading.h"
#include "ui/workspace/TfrmExplorer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zepora::app {

namespace {

bool settleUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// An order of `lots` at the market (entry 0) or pending at `entry`, with levels `stopPips` and
// `limitPips` away from its price.
bool place(session::TAppDM& dm, const model::TProductItem& p, bool sell, int lots, double entry, int stopPips,
           int limitPips)
{
    model::TNewBillInput in;
    in.Sell = sell;
    in.Lots = lots;
    in.Pending = entry > 0;
    in.Price = entry;
    const double from = entry > 0 ? entry : sell ? p.Bid : p.Ask;
    const double away = sell ? 1 : -1;
    in.UseStop = in.UseLimit = true;
    in.Stop = std::round((from - away * stopPips * p.dUnit) / p.dUnit) * p.dUnit;
    in.Limit = std::round((from + away * limitPips * p.dUnit) / p.dUnit) * p.dUnit;
    model::TCustBillItem bill;
    model::BuildNewBill(p, *dm.Customer, in, bill);
    std::string msg;
    if (dm.Trading->SendNewOrder(bill, msg)) return true;
    std::fprintf(stderr, "zepora-screenshots: order refused: %s\n", msg.c_str());
    return false;
}

void undo(session::TAppDM& dm)
{
    std::string msg;
    std::vector<std::string> open, pending;
    for (int i = 0; i < dm.Bills->Count(); ++i) open.push_back(dm.Bills->Items(i)->BillId);
    for (int i = 0; i < dm.Pending->Count(); ++i) pending.push_back(dm.Pending->Items(i)->BillId);
    model::TCustBillItem* b = nullptr;
    int index = -1;
    for (const std::string& id : open)
        if (dm.Bills->FindBill(id, b, index)) {
            model::TCustBillItem request;
            model::BuildCloseRequestLots(*b, b->Qty, request);
            dm.Trading->SendCloseOrder(request, msg);
        }
    for (const std::string& id : pending)
        if (dm.Pending->FindBill(id, b, index)) {
            model::TCustBillItem request;
            serial::copyByName(*b, request);
            dm.Trading->CancelPendingOrder(request, msg);
        }
    settleUntil([&] { return dm.Bills->Count() == 0 && dm.Pending->Count() == 0; }, 5000);
}

} // namespace

bool ShootTrading(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix)
{
    chart::TfrmStockChart* frame = window.ChartMng->ActiveChart();
    const model::TProductItem* p = frame ? dm.Products->ProductBySymbol(frame->ChartSymbol) : nullptr;
    if (!p || p->Bid <= 0) {
        std::fprintf(stderr, "zepora-screenshots: no chart with live prices for chart-trading.png\n");
        return false;
    }
    const int stop = p->StopPips + 25, limit = p->LimitPips + 40;
    const bool placed = place(dm, *p, false, 2, 0, stop, limit) && place(dm, *p, true, 1, 0, stop + 15, limit + 20) &&
                        place(dm, *p, false, 1, std::round((p->Ask + (p->HangPips + 30) * p->dUnit) / p->dUnit) * p->dUnit,
                              stop, limit);
    // A refused order is told on stderr; the picture shows whatever the dealer accepted.
    settleUntil([&] { return dm.Bills->Count() >= 2 && dm.Pending->Count() >= 1 &&
                             frame->Chart->Overlay().Lines().size() >= 9; },
                10000);
    std::fprintf(stderr, "chart-trading: %d positions, %d pending orders, %zu lines\n", dm.Bills->Count(),
                 dm.Pending->Count(), frame->Chart->Overlay().Lines().size());
    const bool shown = placed && !frame->Chart->Overlay().Lines().empty();
    settleUntil([] { return false; }, 1500); // a few ticks for the profit labels
    const QString path = out + QStringLiteral("/chart-trading") + suffix + QStringLiteral(".png");
    const bool saved = shown && window.grab().save(path, "PNG");
    if (saved) std::printf("%s\n", qPrintable(path));
    else std::fprintf(stderr, "zepora-screenshots: chart-trading.png was not rendered\n");
    undo(dm);
    return saved;
}

} // namespace zepora::app
