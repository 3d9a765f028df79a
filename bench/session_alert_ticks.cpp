// 200,000 ticks over 50 symbols through the signed-in terminal's domain chain (the tick store, products,
// 200 open positions, 100 pending orders, summaries), in quote payloads of 10 ticks, as the window-less
// part of ui_tick_chain feeds them. The reference has no price alerts (and no alert service); the measured run has 10,000 alerts,
// 200 on each symbol (rises to, falls to and crosses, on bid and ask), armed through the alert service
// that the terminal registers with the tick store. Their prices lie at least 0.05 away from the walk, as
// most of a real user's alerts wait: the cost measured is the look at the nearest thresholds per tick.
// Both run in turns, six times each; prints the ratio alerts/none from the least CPU time of each.
#include "core/DebugLog.h"
#include "session/TAppDM.h"

#include "RatioReporter.h"
#include "TickPayloads.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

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
constexpr int kAlertsPerSymbol = 200;

const std::vector<std::string>& payloads()
{
    static const std::vector<std::string> p = zepora::bench::MakeTickPayloads(kSymbols, kTicks, kTicksPerPayload);
    return p;
}

struct Session {
    QTemporaryDir home;
    std::unique_ptr<session::TAppDM> dm;
    explicit Session(bool alerts)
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
            p->Symbol = p->DSymbol = p->sName = zepora::bench::TickSymbolName(i);
            p->Seq = i;
            p->State = 1;
            p->Digit = 5;
            p->dUnit = 0.0001;
            p->DAmount = 100000;
            p->itype = 1;
            dm->Ticks->RegisterSymbol(p->Symbol, p->DSymbol, p->dUnit, 3);
        }
        addBills(*dm->Bills, 200, 1);
        addBills(*dm->Pending, 100, 2);
        dm->Summs->Rebuild();
        dm->RegisterTickObservers();
        if (alerts) {
            dm->OpenAlerts();
            dm->Alerts->Replace(makeAlerts());
        }
        dm->Ticks->Active = true;
    }
    static std::vector<model::PriceAlert> makeAlerts()
    {
        std::vector<model::PriceAlert> out;
        for (int i = 0; i < kSymbols; ++i) {
            const double mid = 1.0 + i * 0.05;
            for (int k = 0; k < kAlertsPerSymbol; ++k) {
                model::PriceAlert a;
                a.Id = static_cast<std::int64_t>(out.size()) + 1;
                a.Symbol = zepora::bench::TickSymbolName(i);
                a.Side = k % 2 ? model::AlertSide::Ask : model::AlertSide::Bid;
                a.Condition = static_cast<model::AlertCondition>(k % 3);
                const double away = 0.05 + 0.002 * k;
                const bool above = a.Condition == model::AlertCondition::RisesTo ||
                                   (a.Condition == model::AlertCondition::Crosses && k % 2 == 0);
                a.Price = above ? mid + away : mid - away;
                a.Created = 1;
                out.push_back(a);
            }
        }
        return out;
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

void run(benchmark::State& state, bool alerts)
{
    Session s(alerts);
    if (s.dm->Alerts->Alerts().size() != (alerts ? std::size_t{kSymbols * kAlertsPerSymbol} : 0u))
        state.SkipWithError("the alerts were not taken");
    for (auto _ : state) s.feed();
    if (s.dm->Products->Items(0)->Bid == 0) state.SkipWithError("no tick reached the products");
    for (const model::PriceAlert& a : s.dm->Alerts->Alerts())
        if (a.State != model::AlertState::Active) state.SkipWithError("an alert fired: the walk reached it");
    state.SetItemsProcessed(state.iterations() * kTicks);
}

void BM_ChainWithoutAlerts(benchmark::State& state) { run(state, false); }
void BM_ChainWith10000Alerts(benchmark::State& state) { run(state, true); }

// Registered in turns, so a busy spell of a shared machine falls on both sides; the ratio takes the least
// time of each side's runs.
const bool registered = [] {
    for (int i = 0; i < 6; ++i) {
        benchmark::RegisterBenchmark("BM_ChainWithoutAlerts", BM_ChainWithoutAlerts)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ChainWith10000Alerts", BM_ChainWith10000Alerts)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    core::SetLogFilePath("/dev/null");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    zepora::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("10,000 alerts/none", "BM_ChainWith10000Alerts", "BM_ChainWithoutAlerts");
    benchmark::Shutdown();
    return 0;
}
