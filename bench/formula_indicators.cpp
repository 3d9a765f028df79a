// The twelve shipped indicators compiled once and run over 20000 bars, against the same indicators as
// plain single-pass C++ loops in the same process (buffers allocated once, outside the timed loop).
// Before timing, every output of the engine is checked against the loops on every bar; a mismatch
// stops the benchmarks. Prints the ratio interpreter / loops for the total and for each indicator.
#include "RatioReporter.h"
#include "formula/library/IndicatorReference.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "formula/runtime/TGS.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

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

// The first bar where an engine's output and the loops' differ by more than 1e-9 relative, or "".
std::string firstMismatch(TGS& engine, const reference::NamedIndicator& ref)
{
    if (engine.Run() != static_cast<int>(engine.CodeList().size()))
        return "the run stopped early";
    for (const auto& [name, values] : reference::compute(ref, bars())) {
        const Tbian* s = engine.ResolveSeries(name);
        if (!s || s->count() != kBars)
            return name + " is missing";
        for (int i = 0; i < kBars; ++i) {
            const double want = values[static_cast<std::size_t>(i)];
            if (!(std::fabs((*s)[i] - want) <= 1e-9 * (1 + std::fabs(want))))
                return name + " at bar " + std::to_string(i);
        }
    }
    return {};
}

struct Engines {
    TGS master;
    std::vector<std::unique_ptr<TGS>> panes;
    bool agree = true;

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
            const std::string mismatch = firstMismatch(*pane, ref);
            if (!mismatch.empty()) {
                std::fprintf(stderr, "%s: the engine and the loops disagree: %s\n", ref.name, mismatch.c_str());
                agree = false;
            }
            panes.push_back(std::move(pane));
        }
    }
};

Engines& sharedEngines()
{
    static Engines engines;
    return engines;
}

// Every indicator's outputs and scratch series, allocated once.
std::vector<reference::Buffers>& sharedBuffers()
{
    static std::vector<reference::Buffers> buffers = [] {
        std::vector<reference::Buffers> all;
        for (const auto& ref : reference::allIndicators()) all.push_back(reference::allocate(ref, kBars));
        return all;
    }();
    return buffers;
}

bool ready(benchmark::State& state)
{
    Engines& engines = sharedEngines();
    if (engines.master.BarCount() != kBars) state.SkipWithError("bars were not fed");
    else if (!engines.agree) state.SkipWithError("the engine and the loops disagree");
    else return true;
    return false;
}

void BM_Interpreter(benchmark::State& state)
{
    if (!ready(state)) return;
    for (auto _ : state)
        for (auto& pane : sharedEngines().panes) benchmark::DoNotOptimize(pane->Run());
    state.SetItemsProcessed(state.iterations() * kBars * 12);
}
BENCHMARK(BM_Interpreter)->Unit(benchmark::kMillisecond);

void BM_HandWritten(benchmark::State& state)
{
    if (!ready(state)) return;
    const auto& b = bars();
    auto& buffers = sharedBuffers();
    const auto& all = reference::allIndicators();
    for (auto _ : state)
        for (std::size_t k = 0; k < all.size(); ++k) {
            all[k].fill(b, buffers[k]);
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * kBars * 12);
}
BENCHMARK(BM_HandWritten)->Unit(benchmark::kMillisecond);

// One indicator at a time: each must stay within a small factor of its own loop, not only the total.
void BM_InterpreterOne(benchmark::State& state)
{
    if (!ready(state)) return;
    const auto k = static_cast<std::size_t>(state.range(0));
    auto& pane = *sharedEngines().panes.at(k);
    state.SetLabel(reference::allIndicators()[k].name);
    for (auto _ : state) benchmark::DoNotOptimize(pane.Run());
}
BENCHMARK(BM_InterpreterOne)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

void BM_HandWrittenOne(benchmark::State& state)
{
    if (!ready(state)) return;
    const auto k = static_cast<std::size_t>(state.range(0));
    const auto& ref = reference::allIndicators()[k];
    auto& buffer = sharedBuffers()[k];
    state.SetLabel(ref.name);
    for (auto _ : state) {
        ref.fill(bars(), buffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HandWrittenOne)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zepora::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU time: the machine may be shared, and both sides run on one thread.
    reporter.printRatio("interpreter / loops, 12 indicators, 20000 bars", "BM_Interpreter", "BM_HandWritten");
    const auto& all = reference::allIndicators();
    for (std::size_t k = 0; k < all.size(); ++k)
        reporter.printRatio(std::string(all[k].name) + " interpreter / loop", "BM_InterpreterOne/" + std::to_string(k),
                            "BM_HandWrittenOne/" + std::to_string(k));
    benchmark::Shutdown();
    return 0;
}
