// The chart template ("chartind.dat", one indicator name per line) as a new chart reads it: each name
// looked up in the shipped library and the indicators found compiled into a pane and run over fixed
// bars. Every name read is non-empty and one line. The library, the bars and the engines are built
// once per process; the input is written to one file of the process's own.
#include "FormulaFuzzEngine.h"
#include "formula/library/ChartTemplate.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "formula/runtime/TGS.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using zepora::formula::TGS;

struct World {
    zepora::formula::TIndicators lib;
    std::unique_ptr<TGS> master = zepora::fuzz::quietEngine();
    std::unique_ptr<TGS> pane = zepora::fuzz::quietEngine(master.get());
    std::string path = "/tmp/zepora-fuzz-chartind-" + std::to_string(::getpid()) + ".dat";

    World()
    {
        zepora::formula::LoadDefaultIndicators(lib);
        std::vector<double> close, date;
        for (int i = 0; i < 60; ++i) {
            close.push_back(10 + (i % 9) * 0.1);
            date.push_back(20240101 + i % 28);
        }
        master->AddSeries("date", date.data(), 60);
        master->AddSeries("close", close.data(), 60);
    }
    ~World() { std::remove(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world;
    if (std::FILE* f = std::fopen(world.path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (const std::string& name : zepora::formula::LoadChartTemplate(world.path)) {
        if (name.empty() || name.find_first_of("\r\n") != std::string::npos)
            std::abort();
        if (const zepora::formula::TIndicator* ind = world.lib.Find(name)) {
            world.pane->ClearProgram();
            world.pane->CompileText(ind->GetRunText());
        }
    }
    return 0;
}
