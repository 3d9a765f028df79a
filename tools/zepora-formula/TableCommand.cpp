#include "Commands.h"
#include "ToolSupport.h"

#include "core/Gbk.h"
#include "formula/library/RawDataFile.h"
#include "formula/library/TableExport.h"
#include "formula/runtime/TGS.h"

#include <cstdio>

namespace zepora::tools::formula {

// table DATA.bin [-o OUT.txt]: load a raw-data file (which compiles and runs its formula) and export
// the data table, to stdout as UTF-8 or byte-exact (GBK) to a file.
int tableCommand(const Args& args)
{
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1 || !options.csv.empty()) {
        std::fprintf(stderr, "usage: zepora-formula table DATA.bin [-o OUT.txt]\n");
        return 2;
    }
    const std::string& path = options.positional[0];
    zepora::formula::TGS engine;
    std::string lastShown, error;
    attachMessageSink(engine, lastShown);
    if (!zepora::formula::LoadRawData(engine, path, &error)) {
        printError(core::Utf8ToGbk("加载:") + path + core::Utf8ToGbk(" 失败!") + (error.empty() ? "" : " " + error));
        return 1;
    }
    // The stored formula failed to compile or its run stopped early: say so, the data is still shown.
    if (!engine.ErrorText().empty() && engine.ErrorText() != lastShown) printError(engine.ErrorText());
    if (options.output.empty()) {
        zepora::formula::WriteTable(engine, printOut);
        return 0;
    }
    if (!zepora::formula::ExportTable(engine, options.output, &error)) {
        printError(error);
        return 1;
    }
    return 0;
}

} // namespace zepora::tools::formula
