// The twelve shipped indicators compiled once and run over 20000 bars, against hand-written C++
// loops computing the same outputs in the same process. Prints the ratio interpreter / loops.
#include "formula/library/IndicatorReference.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "formula/runtime/TGS.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using namespace zepora::formula;

constexpr int kBars = 20000;

const reference::Bars& bars()
{
    static const reference::Bars b = reference::makeBars(kBars);
    return b;
}

// The chart feeds fewer than 19999 values per call, so a full history goes in two pieces.
void feed(TGS& engine, const char* name, const reference::Series& v)
{
    const int first = TGS::kMaxFeedCount - 1;
    engine.AddSeries(name, v.data(), first);
    engine.AddSeries(name, v.data() + first, static_cast<int>(v.size()) - first);
}

struct Engines {
    TGS master;
    std::vector<std::unique_ptr<TGS>> panes;

    Engines()
    {
        const auto& b = bars();
        feed(master, "date", b.date);
        feed(master, "time", b.time);
        feed(master, "open", b.open);
        feed(master, "high", b.high);
        feed(master, "low", b.low);
        feed(master, "close", b.close);
        feed(master, "vol", b.vol);
        TIndicators lib;
        LoadDefaultIndicators(lib);
        for (const auto& ref : reference::allIndicators()) {
            auto pane = std::make_unique<TGS>(&master);
            pane->SetMessageSink([](const std::string&) {});
            if (!pane->CompileText(lib.Find(ref.name)->GetRunText()))
                std::fprintf(stderr, "%s does not compile: %s\n", ref.name, pane->ErrorText().c_str());
            panes.push_back(std::move(pane));
        }
    }
};

Engines& sharedEngines();

void BM_Interpreter(benchmark::State& state)
{
    Engines& engines = sharedEngines();
    if (engines.master.BarCount() != kBars) state.SkipWithError("bars were not fed");
    for (auto _ : state)
        for (auto& pane : engines.panes) benchmark::DoNotOptimize(pane->Run());
    state.SetItemsProcessed(state.iterations() * kBars * 12);
}
BENCHMARK(BM_Interpreter)->Unit(benchmark::kMillisecond);

void BM_HandWritten(benchmark::State& state)
{
    const auto& b = bars();
    for (auto _ : state)
        for (const auto& ref : reference::allIndicators()) {
            auto outputs = ref.compute(b);
            benchmark::DoNotOptimize(outputs.data());
        }
    state.SetItemsProcessed(state.iterations() * kBars * 12);
}
BENCHMARK(BM_HandWritten)->Unit(benchmark::kMillisecond);

// One indicator at a time, to see where the interpreter spends its time.
Engines& sharedEngines()
{
    static Engines engines;
    return engines;
}

void BM_InterpreterOne(benchmark::State& state)
{
    auto& pane = *sharedEngines().panes.at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(reference::allIndicators()[static_cast<std::size_t>(state.range(0))].name);
    for (auto _ : state) benchmark::DoNotOptimize(pane.Run());
}
BENCHMARK(BM_InterpreterOne)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

void BM_HandWrittenOne(benchmark::State& state)
{
    const auto& ref = reference::allIndicators()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(ref.name);
    for (auto _ : state) {
        auto outputs = ref.compute(bars());
        benchmark::DoNotOptimize(outputs.data());
    }
}
BENCHMARK(BM_HandWrittenOne)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (!run.error_occurred && run.iterations > 0) m_cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void print() const
    {
        // CPU time: the machine may be shared, and both sides run on one thread.
        const auto interp = m_cpu.find("BM_Interpreter"), hand = m_cpu.find("BM_HandWritten");
        if (interp == m_cpu.end() || hand == m_cpu.end() || hand->second <= 0) return;
        std::printf("ratio interpreter / hand-written loops (12 indicators, %d bars, CPU time): %.2f\n", kBars,
                    interp->second / hand->second);
    }

private:
    std::map<std::string, double> m_cpu;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print();
    benchmark::Shutdown();
    return 0;
}
