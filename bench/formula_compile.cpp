// Compiling one-line formulas of 64 KB, 256 KB and 1 MB, the kind a .WFC, a .bin or Chart.ind may hold,
// each refused at the code-line limit. Compile time must grow with the text, not with its square:
// the program prints the time per KB of each size and the ratio of the largest to the smallest, which
// must stay within 2. A plain pass over the same bytes (counting operator characters) is the reference
// for what reading the text alone costs.
#include "RatioReporter.h"
#include "formula/compiler/TCompiler.h"
#include "formula/runtime/TGS.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using namespace zepora::formula;

// The text's repeated piece: operators of several levels, or calls and groups whose temporaries are
// found again, so the whole text is read and the operators reach the limit at the end.
const char* const kShapes[] = {"C+H*2-L/3+", "MA(C,5)+(H-L)*2-"};
const char* const kShapeNames[] = {"operators", "groups"};

std::string formulaOf(int shape, std::size_t kb)
{
    std::string text = "X:=";
    const std::string piece = kShapes[shape];
    while (text.size() + piece.size() + 1 < kb * 1024)
        text += piece;
    return text + "C";
}

void BM_Compile(benchmark::State& state)
{
    const auto shape = static_cast<int>(state.range(0));
    const std::string text = formulaOf(shape, static_cast<std::size_t>(state.range(1)));
    TGS engine; // its function table
    for (auto _ : state) {
        TCompileResult result = CompileFormulaText(text, engine.Funclist());
        benchmark::DoNotOptimize(result);
        if (result.ok) {
            state.SkipWithError("the text was not refused at the code-line limit");
            break;
        }
    }
    state.SetLabel(kShapeNames[shape]);
}
BENCHMARK(BM_Compile)->ArgsProduct({{0, 1}, {64, 256, 1024}})->Unit(benchmark::kMicrosecond);

void BM_Scan(benchmark::State& state)
{
    const std::string text = formulaOf(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        std::size_t operators = 0;
        for (const char ch : text)
            operators += ch == '+' || ch == '-' || ch == '*' || ch == '/' ? 1 : 0;
        benchmark::DoNotOptimize(operators);
    }
}
BENCHMARK(BM_Scan)->ArgsProduct({{0, 1}, {64, 256, 1024}})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    zepora::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int shape = 0; shape < 2; ++shape) {
        double smallest = 0;
        for (const int kb : {64, 256, 1024}) {
            const std::string name = "BM_Compile/" + std::to_string(shape) + "/" + std::to_string(kb);
            const auto found = reporter.times.find(name);
            if (found == reporter.times.end())
                continue;
            // Times are kept in the benchmarks' unit, microseconds.
            const double perKb = found->second / kb;
            if (kb == 64)
                smallest = perKb;
            std::printf("%s %4d KB: %.2f us per KB\n", kShapeNames[shape], kb, perKb);
            if (kb == 1024 && smallest > 0)
                std::printf("ratio %s per KB, 1 MB / 64 KB: %.2f\n", kShapeNames[shape], perKb / smallest);
        }
        reporter.printRatio(std::string(kShapeNames[shape]) + " 1 MB compile / scan",
                            "BM_Compile/" + std::to_string(shape) + "/1024", "BM_Scan/" + std::to_string(shape) + "/1024");
    }
    benchmark::Shutdown();
    return 0;
}
