/*
 * Holds the helpers shared by the subcommands: GBK-to-UTF-8 output, the message sink and error
 * reporting, and argument parsing. feedBars passes each column to the engine in pieces.
 * attachMessageSink must be called before compiling so that reportEngineError can skip a text the
 * sink already showed.
 */
#include "ToolSupport.h"

#include "core/Gbk.h"
#include "formula/runtime/TGS.h"

#include <algorithm>
#include <cstdio>

namespace zepora::tools::formula {

void printOut(const std::string& gbk)
{
    const std::string utf8 = core::GbkToUtf8(gbk);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void printError(const std::string& gbk)
{
    const std::string utf8 = core::GbkToUtf8(gbk);
    std::fprintf(stderr, "%s\n", utf8.c_str());
}

void attachMessageSink(zepora::formula::TGS& engine, std::string& lastShown)
{
    // The lambda holds lastShown by reference, so that string must stay alive as long as the
    // engine can call the sink.
    engine.SetMessageSink([&lastShown](const std::string& text) {
        printError(text);
        lastShown = text;
    });
}

void reportEngineError(const zepora::formula::TGS& engine, const std::string& lastShown)
{
    // When neither the engine nor the sink has any text, a generic line is printed so a failure is
    // not silent. When only the sink showed text, nothing more is printed.
    if (!engine.ErrorText().empty() && engine.ErrorText() != lastShown) printError(engine.ErrorText());
    else if (engine.ErrorText().empty() && lastShown.empty()) printError("compile failed");
}

bool feedBars(zepora::formula::TGS& engine, const BarColumns& bars, std::string& error)
{
    using zepora::formula::TGS;
    for (std::size_t k = 0; k < bars.names.size(); ++k) {
        const auto& values = bars.values[k];
        const int total = static_cast<int>(values.size());
        int done = 0;
        // One feeding call takes fewer than kMaxFeedCount values; a long history goes in pieces.
        do {
            // Each call takes at most kMaxFeedCount - 1 values. The do-while makes one call with n
            // = 0 for an empty column.
            const int n = std::min(total - done, TGS::kMaxFeedCount - 1);
            if (!engine.AddSeries(bars.names[k], values.data() + done, n)) {
                error = engine.ErrorText();
                return false;
            }
            done += n;
        } while (done < total);
    }
    return true;
}

bool parseOptions(const std::vector<std::string>& args, Options& options)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The next argument is taken as the value even if it starts with '-'. A repeated option
        // overwrites the earlier value.
        if (a == "--csv" || a == "-o") {
            if (i + 1 >= args.size()) return false;
            (a == "--csv" ? options.csv : options.output) = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            // Any other argument starting with '-', including a lone "-", is rejected.
            return false;
        } else {
            options.positional.push_back(a);
        }
    }
    return true;
}

} // namespace zepora::tools::formula
