#include "Commands.h"
#include "ToolSupport.h"

#include "formula/library/TableExport.h"
#include "formula/runtime/TGS.h"

#include <cstdio>

namespace zepora::tools::formula {

// Shared by run and bin: bars from the CSV file, then the formula file compiled (and so run) over them.
bool loadAndCompile(zepora::formula::TGS& engine, const Options& options, std::string& lastShown)
{
    BarColumns bars;
    std::string error;
    if (!readBarsCsv(options.csv, bars, error) || !feedBars(engine, bars, error)) {
        printError(error);
        return false;
    }
    attachMessageSink(engine, lastShown);
    if (!engine.CompileFile(options.positional[0])) {
        reportEngineError(engine, lastShown);
        return false;
    }
    // The first run may stop at a failing function; the table still shows what was computed.
    if (!engine.ErrorText().empty() && engine.ErrorText() != lastShown) printError(engine.ErrorText());
    return true;
}

// run --csv BARS.csv FILE.wfc: the data table export of the formula run over the bars.
int runCommand(const Args& args)
{
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1 || options.csv.empty() ||
        !options.output.empty()) {
        std::fprintf(stderr, "usage: zepora-formula run --csv BARS.csv FILE.wfc\n");
        return 2;
    }
    zepora::formula::TGS engine;
    std::string lastShown;
    if (!loadAndCompile(engine, options, lastShown)) return 1;
    zepora::formula::WriteTable(engine, printOut);
    return 0;
}

} // namespace zepora::tools::formula
