/*
 * Handles the compile subcommand. It compiles the one formula file without bar data, so --csv is a
 * usage error, and prints the engine's code list.
 */
#include "Commands.h"
#include "ToolSupport.h"

#include "formula/runtime/TGS.h"

#include <cstdio>

namespace zepora::tools::formula {

// compile FILE.wfc: the compiled code lines, one per line.
int compileCommand(const Args& args)
{
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1 || !options.csv.empty()) {
        std::fprintf(stderr, "usage: zepora-formula compile FILE.wfc\n");
        return 2;
    }
    zepora::formula::TGS engine;
    std::string lastShown;
    attachMessageSink(engine, lastShown);
    if (!engine.CompileFile(options.positional[0])) {
        reportEngineError(engine, lastShown);
        return 1;
    }
    // Each code line goes through printOut, which converts GBK to UTF-8, with a newline added.
    for (const auto& line : engine.CodeList()) printOut(line + "\n");
    return 0;
}

} // namespace zepora::tools::formula
