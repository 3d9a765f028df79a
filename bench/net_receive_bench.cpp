// Quote frames (1, 10 and 100 ticks of 45 bytes, compressed) through the quote link's receive
// path up to OnRevDataX, against plain zlib inflate of the same blocks in the same run. The link
// reads each frame as its own read, the costliest chunking for it. Prints link/inflate per size
// from CPU time (the machine may be shared, which inflates wall time for both alike but noisily).
#include "core/Bytes.h"
#include "net/FrameCodec.h"
#include "net/TIPClientX.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace zepora;

namespace {

constexpr int kFrames = 256;
constexpr int kTickLength = 45;

// A tick as the quote server sends it: symbol, prices that wander a little, a time, a flag.
core::Bytes tick(std::mt19937& rng, int i)
{
    static const char* symbols[] = {"USDCNY", "XAUUSD", "XAGUSD", "EURUSD", "GBPUSD", "USDJPY", "CL", "HG"};
    core::Bytes t;
    core::Bytes symbol = symbols[i % 8];
    symbol.resize(12, '\0');
    t += symbol;
    double bid = 6.5 + (i % 8) * 100 + std::uniform_real_distribution<double>(0, 0.5)(rng);
    for (double v : {bid, bid + 0.0004, bid + 0.3, bid - 0.2}) {
        char b[8];
        std::memcpy(b, &v, 8);
        t.append(b, 8);
    }
    core::putLE32(t, 1781000000 + i);
    t.push_back(char(i & 1));
    t.resize(kTickLength, '\0');
    return t;
}

struct Frames {
    std::vector<core::Bytes> wire;   // whole frames as received
    std::vector<core::Bytes> blocks; // the compressed blocks alone, for the reference
    std::size_t plainLength = 0;
};

const Frames& frames(int ticks)
{
    static std::map<int, Frames> cache;
    auto [it, fresh] = cache.try_emplace(ticks);
    if (!fresh)
        return it->second;
    std::mt19937 rng(ticks);
    for (int f = 0; f < kFrames; ++f) {
        core::Bytes body;
        core::putLE16(body, 401);
        body.append(3, '\0');
        for (int i = 0; i < ticks; ++i)
            body += tick(rng, f * ticks + i);
        it->second.plainLength = body.size();
        core::Bytes frame = net::EncodeFrame(body, true);
        it->second.blocks.push_back(frame.substr(0, frame.size() - net::kTerminator.size()));
        it->second.wire.push_back(std::move(frame));
    }
    return it->second;
}

void BM_Link(benchmark::State& state)
{
    const Frames& f = frames(int(state.range(0)));
    net::TIPClientX link;
    link.Compress = true;
    std::size_t got = 0;
    link.OnRevDataX = [&](net::TIPClientX&, const std::string&, int, std::uint16_t, const char* d, int n) {
        got += std::size_t(n);
        benchmark::DoNotOptimize(d);
    };
    for (auto _ : state) {
        for (const core::Bytes& frame : f.wire)
            link.feedReceived(frame);
    }
    if (got == 0)
        state.SkipWithError("no tick reached the handler");
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Inflate(benchmark::State& state)
{
    const Frames& f = frames(int(state.range(0)));
    core::Bytes out(f.plainLength, '\0');
    for (auto _ : state) {
        for (const core::Bytes& block : f.blocks) {
            uLongf length = uLongf(out.size());
            const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                      reinterpret_cast<const Bytef*>(block.data() + 4), uLong(block.size() - 4));
            if (rc != Z_OK)
                state.SkipWithError("inflate failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(BM_Inflate)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Link)->Arg(1)->Arg(10)->Arg(100);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int ticks : {1, 10, 100}) {
        const std::string suffix = "/" + std::to_string(ticks);
        const auto link = reporter.times.find("BM_Link" + suffix);
        const auto ref = reporter.times.find("BM_Inflate" + suffix);
        if (link != reporter.times.end() && ref != reporter.times.end())
            std::printf("ratio link/inflate, %3d ticks per frame: %.2f\n", ticks, link->second / ref->second);
    }
    benchmark::Shutdown();
    return 0;
}
