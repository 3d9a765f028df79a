#pragma once

#include <string>
#include <vector>

// The subcommands of zepora-formula; each gets the arguments after its name and returns the exit code
// (0 success, 1 the operation failed, 2 usage error).
namespace zepora::tools::formula {

using Args = std::vector<std::string>;

int compileCommand(const Args& args);
int tableCommand(const Args& args);
int runCommand(const Args& args);
int binCommand(const Args& args);

} // namespace zepora::tools::formula
