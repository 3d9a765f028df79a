#pragma once

#include <string>
#include <vector>

namespace zepora::formula {

class TGS;

// Argument texts of one call as written in the code line (lower case), at most kMaxArgs.
using TArgs = std::vector<std::string>;

// A library function: engine, target name (the line's name or the runtime name "@TT_" + index), the
// function name as written (lower case) and the argument texts. Returns success; on failure it may set
// the engine's error text, and the run ends at that line.
using TFuncImpl = bool (*)(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args);

} // namespace zepora::formula
