#pragma once

#include <string_view>
#include <sys/types.h>

namespace zepora::core {

// The id of the first running process (of at most 1025 looked at) whose executable's file name equals
// `exeName` without regard to case, or 0. Processes whose executable cannot be read (other users') are
// not seen.
pid_t FindProcessByName(std::string_view exeName);

// Ends a running copy of one of the program's own companions (the updater): only a process whose
// executable lies in the program's folder (AppDir) is touched. It gets `waitMs` to end by itself, then it
// is killed. Returns true when such a process was found and has ended.
bool KillProcessByName(std::string_view exeName, int waitMs = 5000);

} // namespace zepora::core
