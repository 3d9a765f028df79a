#pragma once

#include "BarsCsv.h"

#include <string>
#include <vector>

namespace zepora::formula {
class TGS;
}

namespace zepora::tools::formula {

// Prints GBK text to stdout / stderr as UTF-8.
void printOut(const std::string& gbk);
void printError(const std::string& gbk);

// Routes what the engine shows to stderr and remembers the last text, so an error text that was
// already shown is not printed twice.
void attachMessageSink(zepora::formula::TGS& engine, std::string& lastShown);
// Prints the engine's error text unless it was just shown.
void reportEngineError(const zepora::formula::TGS& engine, const std::string& lastShown);

// Feeds the bars into the engine in the engine's order; false (with the engine's text) when refused.
bool feedBars(zepora::formula::TGS& engine, const BarColumns& bars, std::string& error);

// "--csv FILE", "-o FILE" and one positional argument, in any order. False on anything else.
struct Options {
    std::string csv;
    std::string output;
    std::vector<std::string> positional;
};
bool parseOptions(const std::vector<std::string>& args, Options& options);

} // namespace zepora::tools::formula
