// The formula engine's file decoders on arbitrary bytes: the indicator library document ("Chart.ind")
// and the raw-data file (".bin"), whose stored formula is then compiled and run over its stored series.
// One engine serves every input, emptied of bars and program before each.
#include "FormulaFuzzEngine.h"
#include "formula/library/RawDataFile.h"
#include "formula/library/TIndicators.h"
#include "formula/runtime/TGS.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    zepora::formula::TIndicators lib;
    if (lib.LoadFromXml(bytes))
        for (int i = 0; i < lib.Count(); ++i) lib[i].SetFullText(lib[i].GetFullText());

    static const auto engine = zepora::fuzz::quietEngine();
    zepora::fuzz::emptyEngine(*engine);
    zepora::formula::LoadRawDataBytes(*engine, bytes);
    return 0;
}
