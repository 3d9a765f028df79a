#pragma once

#include <string>
#include <vector>

namespace zepora::formula {

// The function help text the formula editor shows (GBK): blocks separated by empty lines, each
// beginning with the function name, a blank and a short description, followed by usage lines.
const std::string& FunctionHelpText();

// The editor's lookup: from the first line that, trimmed, begins with `name` and a blank, up to 101
// trimmed lines, stopping at the first empty one. Empty when the name has no block. The name is
// matched as given (the editor lists upper-case names).
std::vector<std::string> FunctionHelpBlock(const std::string& name);

} // namespace zepora::formula
