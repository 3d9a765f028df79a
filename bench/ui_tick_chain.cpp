// 200,000 ticks over 50 symbols, in quote payloads of 10 ticks as the feed sends them, through a signed-in
// terminal's chain: the tick store, its domain observers (products, 200 open positions, 100 pending
// orders, summaries) and the main window's observer with the quote board, the position grid, the
// account grid and the account line. After every payload the event loop runs once, as it does between
// two frames of the quote link, so repaints are coalesced the way the running terminal coalesces them.
// The reference is the same chain without the window, in the same run; both read the same payloads.
// The window runs twice: as it is, and with one chart open (a daily chart of the first symbol with 1500
// bars of history and the MA, MACD and KDJ indicators) that every tick of its symbol moves.
// Prints ticks per second of each and the ratio window/domain from CPU time.
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/DebugLog.h"
#include "model/BarProtocol.h"
#include "session/TAppDM.h"
#include "ui/workspace/ChartTrading.h"
#include "ui/workspace/TLumRateGrid.h"
#include "ui/workspace/TfrmExplorer.h"

#include "RatioReporter.h"
#include "TickPayloads.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace zepora;

namespace {

constexpr int kSymbols = 50;
constexpr int kTicks = 200'000;
constexpr int kTicksPerPayload = 10;
constexpr int kOpen = 200;
constexpr int kPending = 100;

const std::vector<std::string>& payloads()
{
    static const std::vector<std::string> p = zepora::bench::MakeTickPayloads(kSymbols, kTicks, kTicksPerPayload);
    return p;
}

// A controller holding what a signed-in session holds, without a server.
struct Session {
    QTemporaryDir home;
    std::unique_ptr<session::TAppDM> dm;
    Session()
    {
        session::TAppDM::Options o;
        o.appDir = o.dataDir = home.path().toStdString();
        dm = std::make_unique<session::TAppDM>(o);
        auto& c = *dm->Customer;
        c.CustId = "BENCH1";
        c.bCanTrade = 1;
        c.Balance = c.Equity = 1'000'000;
        c.UnitSize = 100000;
        for (int i = 0; i < kSymbols; ++i) {
            model::TProductItem* p = dm->Products->Add();
            p->Symbol = p->DSymbol = zepora::bench::TickSymbolName(i);
            p->sName = p->Symbol;
            p->Seq = i;
            p->State = 1;
            p->Digit = 5;
            p->dUnit = 0.0001;
            p->DAmount = 100000;
            p->itype = i % 10 == 7 ? 2 : (i % 10 == 9 ? 3 : 1);
            p->RefSymbol = zepora::bench::TickSymbolName(7);
            p->CurrRefSymbol = zepora::bench::TickSymbolName(0);
            dm->Ticks->RegisterSymbol(p->Symbol, p->DSymbol, p->dUnit, 3);
        }
        addBills(*dm->Bills, kOpen, 1);
        addBills(*dm->Pending, kPending, 2);
        dm->Summs->Rebuild();
        dm->RegisterTickObservers();
        dm->Ticks->Active = true;
    }
    static void addBills(model::TCustBills& list, int count, int state)
    {
        for (int i = 0; i < count; ++i) {
            model::TCustBillItem* b = list.AddBill((state == 1 ? "B" : "P") + std::to_string(i));
            b->Symbol = zepora::bench::TickSymbolName(i % kSymbols);
            b->itype = i % 2;
            b->stype = state == 1 ? "MO" : "ES";
            b->Qty = 1 + i % 5;
            b->UnitSize = 10000;
            b->Amount = b->Qty * b->UnitSize;
            b->dUnit = 0.0001;
            b->OpenPrice = 1.0 + (i % kSymbols) * 0.05;
            b->State = state;
        }
    }
    void feed()
    {
        for (const std::string& payload : payloads()) {
            dm->Ticks->OnIPClientRecvDataX(401, payload.data(), static_cast<int>(payload.size()));
            QCoreApplication::processEvents();
        }
    }
};

void BM_DomainChain(benchmark::State& state)
{
    Session s;
    for (auto _ : state) s.feed();
    if (s.dm->Products->Items(0)->Bid == 0) state.SkipWithError("no tick reached the products");
    state.SetItemsProcessed(state.iterations() * kTicks);
}

void BM_WindowChain(benchmark::State& state)
{
    Session s;
    ui::TfrmExplorer window(*s.dm);
    window.IdleTimer.stop();
    s.dm->Ticks->AddObserver(&window.TickObserver());
    window.resize(1366, 768);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) s.feed();
    if (window.RateGrid->GetCell(2, 0).isEmpty()) state.SkipWithError("no tick reached the quote board");
    state.SetItemsProcessed(state.iterations() * kTicks);
}

// A chart-data link that takes the request and answers nothing: the history is handed over directly.
struct SilentLink : model::TDataLink {
    bool up = false;
    bool IsConnected() const override { return up; }
    void Connect(const model::TLinkSettings&) override { up = true; }
    void Disconnect() override { up = false; }
    bool Send(const char*, int) override { return true; }
};

// Positions and orders of the chart's symbol with their levels: 20 price lines on the chart.
void addChartLines(Session& s)
{
    for (model::TCustBills* list : {s.dm->Bills.get(), s.dm->Pending.get()})
        for (int i = 0; i < list->Count(); ++i) {
            model::TCustBillItem& b = *list->Items(i);
            if (b.Symbol != zepora::bench::TickSymbolName(0)) continue;
            b.Stop = b.OpenPrice + (b.itype == 1 ? -0.01 : 0.01);
            b.Limit = b.OpenPrice + (b.itype == 1 ? 0.01 : -0.01);
        }
    model::TCustBillItem* extra = s.dm->Bills->AddBill("B-extra");
    extra->Symbol = zepora::bench::TickSymbolName(0);
    extra->itype = 1;
    extra->stype = "MO";
    extra->Qty = 1;
    extra->UnitSize = 10000;
    extra->Amount = 10000;
    extra->dUnit = 0.0001;
    extra->OpenPrice = 1.0;
    extra->Stop = 0.99;
    extra->State = 1;
    s.dm->Bills->SymbolsChanged();
    s.dm->Summs->Rebuild();
}

void runChartChain(benchmark::State& state, bool lines)
{
    Session s;
    if (lines) addChartLines(s);
    ui::TfrmExplorer window(*s.dm);
    window.IdleTimer.stop();
    s.dm->Ticks->AddObserver(&window.TickObserver());
    window.ChartMng->LinkFactory = [](model::TChartDataContainer&) { return std::make_unique<SilentLink>(); };
    const std::string symbol = zepora::bench::TickSymbolName(0);
    window.ChartMng->OpenChart(symbol, symbol, 1440, 5, symbol);
    chart::TfrmStockChart* frame = window.ChartMng->ActiveChart();
    std::string answer = frame->Request();
    const std::uint32_t lastDay = 1'781'000'000 / 86400 * 86400;
    for (int i = 0; i < 1500; ++i) {
        const double c = 1.0 + 0.01 * std::sin(i * 0.1);
        model::AppendBarRecord(answer, lastDay - static_cast<std::uint32_t>(1499 - i) * 86400, c, c - 0.01, c + 0.01, c, 0);
    }
    frame->Series().OnRevData(answer.data(), static_cast<int>(answer.size()));
    frame->Chart->AddIndicator("MACD", false);
    frame->Chart->AddIndicator("KDJ", true);
    window.resize(1366, 768);
    window.show();
    window.ChartTrades->Refresh();
    QCoreApplication::processEvents();
    if (lines && frame->Chart->Overlay().Lines().size() != 20) state.SkipWithError("the chart does not show 20 lines");
    for (auto _ : state) s.feed();
    if (!frame->Loaded || frame->Chart->BarCount() != 1500 || frame->Chart->LastTick().Bid == 0)
        state.SkipWithError("no tick reached the chart");
    state.SetItemsProcessed(state.iterations() * kTicks);
}

void BM_WindowChainWithChart(benchmark::State& state)
{
    runChartChain(state, false);
}

void BM_WindowChainWithChartLines(benchmark::State& state)
{
    runChartChain(state, true);
}

BENCHMARK(BM_DomainChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowChainWithChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowChainWithChartLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    core::SetLogFilePath("/dev/null");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    zepora::bench::RatioReporter reporter; // times in ms: the benchmarks report in milliseconds
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto domain = reporter.times.find("BM_DomainChain");
    const auto window = reporter.times.find("BM_WindowChain");
    if (domain != reporter.times.end() && window != reporter.times.end()) {
        std::printf("domain chain: %.0f ticks/s (CPU)\n", kTicks / (domain->second / 1000.0));
        std::printf("whole chain with the main window: %.0f ticks/s (CPU)\n", kTicks / (window->second / 1000.0));
        std::printf("ratio window/domain: %.1f\n", window->second / domain->second);
    }
    const auto charted = reporter.times.find("BM_WindowChainWithChart");
    if (charted != reporter.times.end())
        std::printf("whole chain with the main window and one chart: %.0f ticks/s (CPU)\n",
                    kTicks / (charted->second / 1000.0));
    const auto lined = reporter.times.find("BM_WindowChainWithChartLines");
    if (lined != reporter.times.end())
        std::printf("whole chain with the main window and one chart showing 20 price lines: %.0f ticks/s (CPU)\n",
                    kTicks / (lined->second / 1000.0));
    benchmark::Shutdown();
    return 0;
}
