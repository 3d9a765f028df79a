/*
 * Handles the bin subcommand. It needs exactly one formula file, --csv and -o, and otherwise exits
 * with 2. The bars and formula go through loadAndCompile, then SaveRawData writes the engine state
 * to the output path.
 */
#include "Commands.h"
#include "ToolSupport.h"

#include "formula/library/RawDataFile.h"
#include "formula/runtime/TGS.h"

#include <cstdio>

namespace zepora::tools::formula {

bool loadAndCompile(zepora::formula::TGS& engine, const Options& options, std::string& lastShown);

// bin --csv BARS.csv FILE.wfc -o OUT.bin: a raw-data file of the bars and the formula.
int binCommand(const Args& args)
{
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1 || options.csv.empty() ||
        options.output.empty()) {
        std::fprintf(stderr, "usage: zepora-formula bin --csv BARS.csv FILE.wfc -o OUT.bin\n");
        return 2;
    }
    zepora::formula::TGS engine;
    std::string lastShown, error;
    // loadAndCompile prints its own errors, so only a save failure is printed here.
    if (!loadAndCompile(engine, options, lastShown)) return 1;
    if (!zepora::formula::SaveRawData(engine, options.output, &error)) {
        printError(error);
        return 1;
    }
    return 0;
}

} // namespace zepora::tools::formula
