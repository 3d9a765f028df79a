// Random formula text compiled and run over random bars. The first two bytes choose the bars (count
// and shape) and the path; the rest is the formula source, as a user or a formula file would give it.
// One compile per input (a compile that succeeds runs the program), each further part of the work chosen
// by a flag bit rather than done for every input: the text goes to the compiler as given, or first
// through the indicator library's parser (as a library document's indicator reaches it); the program
// runs once, or a second time, with a close changed, over the variables the first run left behind. The
// master and pane engines (and their function tables) are built once per process; each input starts
// from engines without bars, variables or program.
#include "FormulaFuzzEngine.h"
#include "formula/library/TIndicator.h"
#include "formula/runtime/TGS.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using zepora::formula::TGS;

struct Shape {
    int bars;
    unsigned flags;
};

constexpr unsigned kThroughLibrary = 32; // the text as the library's parser hands it on
constexpr unsigned kRunTwice = 64;

// Bars from a small generator: flags pick flat prices (zero ranges), zeros and negatives, missing
// high/low/open, missing date/time, and odd calendar values.
void feed(TGS& engine, Shape shape)
{
    std::uint32_t state = 2463534242u ^ shape.flags;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    std::vector<double> date, time, open, high, low, close, vol;
    double price = 10;
    for (int i = 0; i < shape.bars; ++i) {
        if (!(shape.flags & 1)) price += static_cast<double>(static_cast<int>(next() % 200) - 100) / 100;
        const double p = (shape.flags & 2) && next() % 4 == 0 ? -price * (next() % 2) : price;
        open.push_back(p);
        close.push_back(shape.flags & 1 ? p : p + static_cast<double>(next() % 50) / 100 - 0.25);
        high.push_back(std::max(open.back(), close.back()) + (shape.flags & 1 ? 0 : 0.1));
        low.push_back(std::min(open.back(), close.back()) - (shape.flags & 1 ? 0 : 0.1));
        vol.push_back(static_cast<double>(next() % 10000));
        date.push_back(shape.flags & 16 ? static_cast<double>(next()) : 20240101 + i % 28);
        time.push_back(shape.flags & 16 ? -static_cast<double>(next() % 3000) : 930 + i % 60);
    }
    auto add = [&engine](const char* name, const std::vector<double>& v) {
        engine.AddSeries(name, v.data(), static_cast<int>(v.size()));
    };
    if (!(shape.flags & 8)) {
        add("date", date);
        add("time", time);
    }
    if (!(shape.flags & 4)) {
        add("open", open);
        add("high", high);
        add("low", low);
    }
    add("close", close);
    add("vol", vol);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const Shape shape{data[0], data[1]};
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    static const auto masterEngine = zepora::fuzz::quietEngine();
    static const auto paneEngine = zepora::fuzz::quietEngine(masterEngine.get());
    TGS& master = *masterEngine;
    TGS& pane = *paneEngine;
    zepora::fuzz::emptyEngine(master);
    zepora::fuzz::emptyEngine(pane);
    feed(master, shape);
    std::string program = text;
    if (shape.flags & kThroughLibrary) {
        zepora::formula::TIndicator ind;
        ind.SetFullText(text);
        program = ind.GetRunText();
    }
    // A compile that succeeds runs the program once.
    if (!pane.CompileText(program)) return 0;
    if (shape.flags & kRunTwice) {
        master.PutValue("close", true, 1.5);
        pane.Run();
    }
    return 0;
}
