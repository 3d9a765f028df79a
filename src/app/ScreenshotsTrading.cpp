#include "app/ScreenshotsTrading.h"

#include "chart/control/TGP.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/Gbk.h"
#include "model/BillRequests.h"
#include "model/TProducts.h"
#include "serial/Record.h"
#include "session/TAppDM.h"
#include "session/TradeMessages.h"
#include "ui/workspace/ChartTrading.h"
#include "ui/workspace/OneClickPanel.h"
#include "ui/workspace/TfrmExplorer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zepora::app {

namespace {

constexpr int kAnswerMs = 10000;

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

// The dealer's answers to the orders sent from here, so that a refusal is told with its reason.
class Receipts : public session::ITradeDialog {
public:
    explicit Receipts(session::TAppDM& dm) : m_dm(dm) { m_dm.Trading->TradeDialog = this; }
    ~Receipts() override
    {
        if (m_dm.Trading->TradeDialog == this) m_dm.Trading->TradeDialog = nullptr;
    }
    void TradeReceipt(const session::TTradeResult& result) override
    {
        if (!result.done()) m_refusal = m_dm.Trading->MessageFor(result.Code, "code " + std::to_string(result.Code));
    }
    const std::string& Refusal() const { return m_refusal; }

private:
    session::TAppDM& m_dm;
    std::string m_refusal;
};

// Sends an order or a close and waits for what the dealer pushes for it: `arrived` turns true, or the
// dealer refuses. The order's answer and its bill come as separate pushes; the picture needs the bill.
bool sendAndWait(session::TAppDM& dm, const model::TCustBillItem& bill, bool close, const char* what,
                 const std::function<bool()>& arrived)
{
    Receipts receipts(dm);
    std::string msg;
    const bool sent = close ? dm.Trading->SendCloseOrder(bill, msg) : dm.Trading->SendNewOrder(bill, msg);
    if (sent && settleUntil([&] { return arrived() || !receipts.Refusal().empty(); }, kAnswerMs) && arrived())
        return true;
    if (!sent) std::fprintf(stderr, "zepora-screenshots: %s not sent: %s\n", what, core::GbkToUtf8(msg).c_str());
    else if (!receipts.Refusal().empty())
        std::fprintf(stderr, "zepora-screenshots: %s refused: %s\n", what, core::GbkToUtf8(receipts.Refusal()).c_str());
    else std::fprintf(stderr, "zepora-screenshots: %s: nothing pushed within %d ms\n", what, kAnswerMs);
    return false;
}

// An order of `lots` at the market (entry 0) or pending at `entry`, with levels `stopPips` and
// `limitPips` away (none for 0): from a pending order's entry, from the price that closes a position
// (the ask for a sell, the bid for a buy), as the dealer measures them.
bool place(session::TAppDM& dm, const model::TProductItem& p, bool sell, int lots, double entry, int stopPips,
           int limitPips)
{
    model::TNewBillInput in;
    in.Sell = sell;
    in.Lots = lots;
    in.Pending = entry > 0;
    in.Price = entry;
    const double from = entry > 0 ? entry : sell ? p.Ask : p.Bid;
    const double against = sell ? 1 : -1; // the way the price goes to lose
    in.UseStop = stopPips > 0;
    in.UseLimit = limitPips > 0;
    in.Stop = std::round((from + against * stopPips * p.dUnit) / p.dUnit) * p.dUnit;
    in.Limit = std::round((from - against * limitPips * p.dUnit) / p.dUnit) * p.dUnit;
    model::TCustBillItem bill;
    model::BuildNewBill(p, *dm.Customer, in, bill);
    model::TCustBills& list = in.Pending ? *dm.Pending : *dm.Bills;
    const int before = list.Count();
    return sendAndWait(dm, bill, false, in.Pending ? "the pending order" : "the market order",
                       [&] { return list.Count() > before; });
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

// The one-click panel without its one-time notice (nobody is there to accept it).
bool showOneClick(ui::ChartTrading& trading, chart::TGP& chart)
{
    trading.Preferences().OneClickAccepted = true;
    if (!trading.SetOneClick(true)) return false;
    ui::OneClickPanel* panel = trading.PanelOf(chart);
    return panel && settleUntil([&] { return panel->btnBuy->isEnabled(); }, 5000);
}

} // namespace

bool TradeForMarkers(session::TAppDM& dm, bool sell)
{
    const model::TProductItem* p = dm.Products->Count() > 0 ? dm.Products->Items(0) : nullptr;
    if (!p || p->Bid <= 0) {
        std::fprintf(stderr, "zepora-screenshots: no product with live prices for a closed trade\n");
        return false;
    }
    std::vector<std::string> before;
    for (int i = 0; i < dm.Bills->Count(); ++i) before.push_back(dm.Bills->Items(i)->BillId);
    if (!place(dm, *p, sell, 1, 0, 0, 0)) return false;
    model::TCustBillItem request;
    for (int i = 0; i < dm.Bills->Count(); ++i)
        if (const model::TCustBillItem& b = *dm.Bills->Items(i); std::find(before.begin(), before.end(), b.BillId) == before.end())
            model::BuildCloseRequestLots(b, b.Qty, request);
    const int closed = dm.Historys->Count();
    return sendAndWait(dm, request, true, "the close", [&] { return dm.Historys->Count() > closed; });
}

bool ShootTrading(ui::TfrmExplorer& window, session::TAppDM& dm, const QString& out, const QString& suffix)
{
    chart::TfrmStockChart* frame = window.ChartMng->ActiveChart();
    const model::TProductItem* p = frame ? dm.Products->ProductBySymbol(frame->ChartSymbol) : nullptr;
    if (!p || p->Bid <= 0) {
        std::fprintf(stderr, "zepora-screenshots: no chart with live prices for chart-trading.png\n");
        return false;
    }
    // Minute bars, so that the trades closed earlier in the run stand on bars of their own; the price
    // pane alone, the bars wide enough to tell the arrows apart.
    window.ChartMng->ChangePeriod(1);
    frame->Chart->SetTechWindows(1);
    for (int i = 0; i < 3; ++i) frame->Chart->ZoomIn();
    if (!settleUntil([&] { return frame->Loaded; }, kAnswerMs)) {
        std::fprintf(stderr, "zepora-screenshots: the one-minute history did not come for chart-trading.png\n");
        return false;
    }
    // Far enough that the prices' walk does not reach the levels before the picture is taken.
    const int stop = p->StopPips + 150, limit = p->LimitPips + 200;
    const double entry = std::round((p->Ask + (p->HangPips + 120) * p->dUnit) / p->dUnit) * p->dUnit;
    const bool placed = place(dm, *p, false, 2, 0, stop, limit) && place(dm, *p, true, 1, 0, stop + 40, limit + 60) &&
                        place(dm, *p, false, 1, entry, stop, limit);
    chart::TGP& chart = *frame->Chart;
    const bool complete =
        placed && showOneClick(*window.ChartTrades, chart) &&
        settleUntil([&] { return chart.Overlay().Lines().size() >= 9 && !chart.Markers().Markers().empty(); }, kAnswerMs);
    frame->Chart->SetTechWindows(1); // after the load, which applied the template again
    settleUntil([] { return false; }, 1500); // a few ticks for the profit labels
    // The prices walk fast: what the picture shows is said, and it must still be whole.
    std::fprintf(stderr, "chart-trading: %d positions, %d pending orders, %zu lines, %zu trade markers\n",
                 dm.Bills->Count(), dm.Pending->Count(), chart.Overlay().Lines().size(), chart.Markers().Markers().size());
    const bool whole = complete && dm.Bills->Count() >= 2 && dm.Pending->Count() >= 1 && chart.Overlay().Lines().size() >= 9;
    const QString path = out + QStringLiteral("/chart-trading") + suffix + QStringLiteral(".png");
    const bool saved = whole && window.grab().save(path, "PNG");
    if (saved) std::printf("%s\n", qPrintable(path));
    else std::fprintf(stderr, "zepora-screenshots: chart-trading%s.png was not rendered\n", qPrintable(suffix));
    window.ChartTrades->SetOneClick(false);
    undo(dm);
    return saved;
}

} // namespace zepora::app
