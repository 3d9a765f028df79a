// 1,000,000 ticks over 50 symbols, in quote payloads of 10 ticks, through the tick store to its
// observers as a running client registers them (products, 200 open positions, 100 pending orders,
// the summaries), against a loop that only reads the same 45-byte records, in the same run.
// Prints ticks per second of the chain and the ratio chain/parse from CPU time.
#include "core/DebugLog.h"
#include "model/TCustBillSumms.h"
#include "model/TCustBills.h"
#include "model/TProducts.h"
#include "model/TTickContainer.h"

#include "TickPayloads.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace zepora::model;

namespace {

constexpr int kSymbols = 50;
constexpr int kTicks = 1'000'000;
constexpr int kTicksPerPayload = 10;
constexpr int kOpen = 200;
constexpr int kPending = 100;

const std::vector<std::string>& payloads()
{
    // Built on the first call, which each benchmark makes before its timed loop, so generating the
    // payloads is never timed and both benchmarks read the same bytes.
    static const std::vector<std::string> p = zepora::bench::MakeTickPayloads(kSymbols, kTicks, kTicksPerPayload);
    return p;
}

// The session's lists as a client holds them after login.
struct Session {
    TProducts products;
    TCustBills open{false};
    TCustBills pending{true};
    TCustBillSumms summs;
    TTickContainer store;

    // Builds the chain in a fixed order: the products and their symbols go into the store first,
    // the bill lists and summaries are linked to the products before Rebuild, the four lists
    // become observers, and Active is set last, after every observer is in place.
    Session()
    {
        for (int i = 0; i < kSymbols; ++i) {
            TProductItem* p = products.Add();
            p->Symbol = p->DSymbol = zepora::bench::TickSymbolName(i);
            p->Digit = 5;
            p->dUnit = 0.0001;
            p->DAmount = 100000;
            // Mostly dollar-quoted, some dollar-based, a few crosses on the first two symbols.
            p->itype = i % 10 == 7 ? 2 : (i % 10 == 9 ? 3 : 1);
            // Worked through the 50 symbols: i % 10 == 7 gives type 2 to five of them (7, 17, …,
            // 47), i % 10 == 9 gives type 3 to five (9, …, 49), and the other 40 are type 1. Every
            // product names symbol 7 and symbol 0 as its references.
            p->RefSymbol = zepora::bench::TickSymbolName(7);
            p->CurrRefSymbol = zepora::bench::TickSymbolName(0);
            store.RegisterSymbol(p->Symbol, p->DSymbol, p->dUnit, 3);
        }
        addBills(open, kOpen, 1);
        addBills(pending, kPending, 2);
        for (TCustBills* list : {&open, &pending}) list->Products = &products;
        summs.Products = &products;
        summs.Bills = &open;
        summs.Rebuild();
        // The element type is spelled out because the four lists are of different types, and a
        // braced list alone could not deduce one.
        for (zepora::serial::TLumCollection* o : std::initializer_list<zepora::serial::TLumCollection*>{
                 &products, &open, &pending, &summs})
            store.AddObserver(o);
        store.Active = true;
    }

    // For i = 12 this gives bill "B12" or "P12" on symbol 12, type 0, Qty 3, Amount 30000 and
    // OpenPrice 1.6. With 200 positions over 50 symbols, i and i + 50 share a symbol, so each
    // symbol gets four open positions and two pending orders.
    void addBills(TCustBills& list, int count, int state)
    {
        for (int i = 0; i < count; ++i) {
            TCustBillItem* b = list.AddBill((state == 1 ? "B" : "P") + std::to_string(i));
            b->Symbol = zepora::bench::TickSymbolName(i % kSymbols);
            b->itype = i % 2;
            b->Qty = 1 + i % 5;
            b->UnitSize = 10000;
            b->Amount = b->Qty * b->UnitSize;
            b->dUnit = 0.0001;
            b->OpenPrice = 1.0 + (i % kSymbols) * 0.05;
            b->State = state;
        }
    }
};

void BM_ParseOnly(benchmark::State& state)
{
    const auto& p = payloads();
    double sum = 0;
    std::size_t symbols = 0;
    for (auto _ : state) {
        for (const std::string& payload : p) {
            // One record every 45 bytes: a payload of 10 ticks is 450 bytes, read at offsets 0,
            // 45, …, 405.
            for (std::size_t at = 0; at < payload.size(); at += 45) {
                const TTickRec t = TTickRec::FromBytes(payload.data() + at);
                sum += t.Bid + t.Ask;
                symbols += t.SymbolText().size();
            }
        }
        // sum and symbols carry over across iterations and go to DoNotOptimize, so the record
        // reads cannot be dropped as unused.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(symbols);
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}

void BM_DomainChain(benchmark::State& state)
{
    zepora::core::SetLogFilePath("/dev/null");
    const auto& p = payloads();
    Session session;
    for (auto _ : state) {
        for (const std::string& payload : p)
            session.store.OnIPClientRecvDataX(401, payload.data(), static_cast<int>(payload.size()));
    }
    // The marked-to-market figures are read after the timed loop, so the observers' work has a
    // result that is used.
    double mtm = 0;
    for (int i = 0; i < session.open.Count(); ++i) mtm += session.open.Items(i)->MTMpl;
    benchmark::DoNotOptimize(mtm);
    // The session never sets Bid, so a Bid still 0 on the first product means no tick got through
    // the store.
    if (session.products.Items(0)->Bid == 0) state.SkipWithError("no tick reached the products");
    state.SetItemsProcessed(state.iterations() * kTicks);
}

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomainChain)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps each successful run's adjusted CPU time under its benchmark name, so main can pair the
    // two runs. An errored run is left out, and then no ratio is printed.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times; // CPU time per iteration, in the benchmark's unit (ms)
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto chain = reporter.times.find("BM_DomainChain");
    const auto parse = reporter.times.find("BM_ParseOnly");
    if (chain != reporter.times.end() && parse != reporter.times.end()) {
        // Times are in milliseconds, so dividing by 1000 gives seconds: 500 ms per iteration gives
        // 1,000,000 / 0.5 = 2,000,000 ticks/s.
        std::printf("domain chain: %.0f ticks/s (CPU)\n", kTicks / (chain->second / 1000.0));
        std::printf("ratio chain/parse: %.1f\n", chain->second / parse->second);
    }
    benchmark::Shutdown();
    return 0;
}
