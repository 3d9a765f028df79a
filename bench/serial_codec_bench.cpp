// A list of 1000 product records (45 published fields: integers, doubles and texts) encoded into
// one buffer and read back into a keyed list, against copying the same bytes with memcpy.
#include "RatioReporter.h"

#include "model/TProductItem.h"
#include "model/TProducts.h"
#include "serial/TSerializer.h"

#include <cstring>

using namespace zepora;

namespace {

constexpr int kRecords = 1000;

model::TProducts& sampleList()
{
    // Filled on the first call only, while still empty; the same 1000 records serve every
    // benchmark.
    static model::TProducts list;
    if (list.Count() == 0) {
        for (int i = 0; i < kRecords; ++i) {
            auto* p = list.Add();
            p->Symbol = "SYM" + std::to_string(i);
            p->DSymbol = p->Symbol;
            p->sName = "\xBB\xC6\xBD\xF0" + std::to_string(i);
            p->Currency = "USD";
            p->Seq = i;
            p->Digit = 4;
            p->dUnit = 0.0001;
            p->Bid = 1.2345 + i * 1e-4;
            p->Ask = p->Bid + 0.0003;
            p->Pips = 30;
        }
    }
    return list;
}

const core::Bytes& encoded()
{
    // Encodes the records back to back once. This buffer is the decode input, the copy source and
    // the byte count of all three benchmarks, so each reports throughput over the same size.
    static core::Bytes bytes;
    if (bytes.empty()) {
        auto& list = sampleList();
        for (int i = 0; i < list.Count(); ++i) serial::encodeRecord(*list.Items(i), bytes);
    }
    return bytes;
}

void BM_Encode(benchmark::State& state)
{
    auto& list = sampleList();
    core::Bytes out;
    for (auto _ : state) {
        // Cleared so each iteration encodes the 1000 records into an empty buffer instead of
        // appending to the last iteration's output.
        out.clear();
        for (int i = 0; i < list.Count(); ++i) serial::encodeRecord(*list.Items(i), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * encoded().size()));
}

void BM_Decode(benchmark::State& state)
{
    const core::Bytes& bytes = encoded();
    model::TProducts list;
    for (auto _ : state) {
        // The whole buffer is read into the same list on every iteration.
        list.ReadFromBuf(bytes.data(), static_cast<int>(bytes.size()), true);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Copy(benchmark::State& state)
{
    const core::Bytes& bytes = encoded();
    // Allocated once outside the loop so only the memcpy is timed; ClobberMemory keeps its stores
    // from being treated as dead.
    core::Bytes out(bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_Encode);
BENCHMARK(BM_Decode);
BENCHMARK(BM_Copy);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // encoded() here returns the buffer the benchmarks used, and builds it only if none of them
    // ran.
    std::printf("record list: %d records, %zu bytes\n", kRecords, encoded().size());
    reporter.printRatio("encode/copy", "BM_Encode", "BM_Copy");
    reporter.printRatio("decode/copy", "BM_Decode", "BM_Copy");
    benchmark::Shutdown();
    return 0;
}
