// The indicator library document ("Chart.ind", the XML the indicator dialog writes and users pass on):
// read, every indicator's run text compiled into a pane engine and run over fixed bars as a chart would,
// and the library written back and read again, which must give the same indicators. The bars and the
// engines are built once per process; each input starts from a pane with no program.
#include "FormulaFuzzEngine.h"
#include "formula/library/TIndicators.h"
#include "formula/runtime/TGS.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using zepora::formula::TGS;
using zepora::formula::TIndicators;

struct Chart {
    std::unique_ptr<TGS> master = zepora::fuzz::quietEngine();
    std::unique_ptr<TGS> pane = zepora::fuzz::quietEngine(master.get());

    Chart()
    {
        std::vector<double> date, time, open, high, low, close, vol;
        for (int i = 0; i < 120; ++i) {
            const double c = 10 + std::sin(i / 5.0) + (i % 17 == 0 ? 0 : 0.01 * (i % 7));
            date.push_back(20240101 + i % 28);
            time.push_back(930 + i % 60);
            open.push_back(i % 13 == 0 ? c : c - 0.05);
            close.push_back(c);
            high.push_back(c + 0.1);
            low.push_back(c - 0.1);
            vol.push_back(1000 + 10 * (i % 11));
        }
        for (const auto& [name, values] : {std::pair{"date", &date}, {"time", &time}, {"open", &open},
                                           {"high", &high}, {"low", &low}, {"close", &close}, {"vol", &vol}})
            master->AddSeries(name, values->data(), static_cast<int>(values->size()));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Chart chart;
    const std::string xml(reinterpret_cast<const char*>(data), size);
    TIndicators lib;
    if (!lib.LoadFromXml(xml))
        return 0;
    for (int i = 0; i < lib.Count(); ++i) {
        chart.pane->ClearProgram();
        chart.pane->CompileText(lib[i].GetRunText());
    }
    // What the dialog saves must read back as the same library.
    TIndicators again;
    std::string error;
    if (!again.LoadFromXml(lib.ToXml(), &error) || again.Count() != lib.Count())
        std::abort();
    for (int i = 0; i < lib.Count(); ++i)
        if (!(again[i] == lib[i]))
            std::abort();
    return 0;
}
