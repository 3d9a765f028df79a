// 50 formula alerts over 10 symbols (five conditions each, evaluated when a bar closes) against the same
// formulas run as chart panes run them: per symbol a master engine holding the bars and one child engine
// per formula, the master fed the closed bar's six values and every child run once. Both sides get the
// same bars through the same bar series (a tick opening the next bar on each symbol, 2,000 bars of history
// to start with) and do the same per closed bar; the measured side adds the watch of each condition's
// last value. Each benchmark iteration closes one bar on every symbol. Prints alerts/panes from the least
// CPU time of five repetitions.
#include "chart/alerts/FormulaAlertFeed.h"
#include "formula/runtime/TGS.h"
#include "model/BarProtocol.h"
#include "model/TChartDataContainer.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace zepora;

namespace {

constexpr int kSymbols = 10;
constexpr int kHistory = 2000;
constexpr std::int64_t kStart = 1'700'000'040; // a minute boundary
const char* const kFormulas[] = {
    "CROSS(MA(C,5),MA(C,20))", "C>MA(C,60)", "CROSS(EMA(C,12),EMA(C,26))", "C>=HHV(H,20)", "CROSS(MA(C,10),C)",
};

double priceAt(int symbol, int minute)
{
    return 100 + symbol + 5 * std::sin(minute * 0.05 + symbol) + 0.7 * std::sin(minute * 0.9);
}

struct Bars : model::TChartDataContainer {
    std::int64_t OldestAcceptedTime() const override { return 0; }
    explicit Bars(int symbol)
    {
        Symbol = "S" + std::to_string(symbol);
        SetRequest(model::MakeBarRequest(Symbol, 1, 2, 0));
        std::string answer = Request();
        for (int m = 0; m < kHistory; ++m) {
            const double p = priceAt(symbol, m);
            model::AppendBarRecord(answer, static_cast<std::uint32_t>(kStart + 60 * m), p, p - 0.3, p + 0.3, p, 1);
        }
        OnRevData(answer.data(), static_cast<int>(answer.size()));
    }
    void openBar(int symbol, int minute)
    {
        model::TTickRec t;
        t.SetSymbol(Symbol);
        t.Bid = priceAt(symbol, minute);
        t.Ask = t.Bid + 0.02;
        t.Time = static_cast<std::int32_t>(kStart + 60 * minute);
        ApplyTick(t);
    }
};

std::vector<std::unique_ptr<Bars>> makeBars()
{
    std::vector<std::unique_ptr<Bars>> bars;
    for (int s = 0; s < kSymbols; ++s) bars.push_back(std::make_unique<Bars>(s));
    return bars;
}

void BM_FormulaAlerts(benchmark::State& state)
{
    auto bars = makeBars();
    std::vector<std::unique_ptr<chart::FormulaAlertFeed>> feeds;
    std::int64_t id = 0;
    for (int s = 0; s < kSymbols; ++s) {
        feeds.push_back(std::make_unique<chart::FormulaAlertFeed>());
        for (const char* f : kFormulas) {
            std::string error;
            if (!feeds.back()->Set(++id, f, false, error)) state.SkipWithError(error.c_str());
        }
    }
    std::vector<std::int64_t> fired;
    for (int s = 0; s < kSymbols; ++s) feeds[s]->Evaluate(*bars[s], fired);
    int minute = kHistory;
    std::size_t firings = 0;
    for (auto _ : state) {
        for (int s = 0; s < kSymbols; ++s) {
            bars[s]->openBar(s, minute);
            fired.clear();
            feeds[s]->Evaluate(*bars[s], fired);
            firings += fired.size();
        }
        ++minute;
    }
    state.counters["firings"] = static_cast<double>(firings);
}

// The chart's way: a master fed by PutValue as TGP::UpdateSeries feeds it, one child engine per pane.
void BM_ChartPanes(benchmark::State& state)
{
    auto bars = makeBars();
    struct Chart {
        formula::TGS master;
        std::vector<std::unique_ptr<formula::TGS>> panes;
    };
    std::vector<std::unique_ptr<Chart>> charts;
    const char* names[] = {"date", "time", "open", "high", "low", "close"};
    for (int s = 0; s < kSymbols; ++s) {
        auto chart = std::make_unique<Chart>();
        std::vector<double> columns[6];
        for (int i = 0; i < kHistory; ++i) {
            const model::TChartData& b = *bars[s]->BarAt(i);
            const double v[6] = {20260105, 0, b.Open, b.High, b.Low, b.Close};
            for (int k = 0; k < 6; ++k) columns[k].push_back(v[k]);
        }
        for (int k = 0; k < 6; ++k) chart->master.AddSeries(names[k], columns[k].data(), kHistory);
        for (const char* f : kFormulas) {
            chart->panes.push_back(std::make_unique<formula::TGS>(&chart->master));
            chart->panes.back()->CompileText(f);
        }
        charts.push_back(std::move(chart));
    }
    int minute = kHistory;
    for (auto _ : state) {
        for (int s = 0; s < kSymbols; ++s) {
            bars[s]->openBar(s, minute);
            const model::TChartData& b = *bars[s]->BarAt(bars[s]->BarCount() - 2); // the bar that closed
            const double v[6] = {20260105, static_cast<double>(minute), b.Open, b.High, b.Low, b.Close};
            for (int k = 0; k < 6; ++k) charts[s]->master.PutValue(names[k], true, v[k]);
            for (auto& pane : charts[s]->panes) benchmark::DoNotOptimize(pane->Run());
        }
        ++minute;
    }
}

BENCHMARK(BM_FormulaAlerts)->Iterations(400)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartPanes)->Iterations(400)->Repetitions(5)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    zepora::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("formula alerts/chart panes per closed bar", "BM_FormulaAlerts/iterations:400/repeats:5",
                        "BM_ChartPanes/iterations:400/repeats:5");
    benchmark::Shutdown();
    return 0;
}
