#pragma once

#include <string>
#include <string_view>

namespace zepora::core {

// Appends "<local date time>;<message>\r\n" to the debug log, the user part of every address in the
// message shown as "***". The log is created readable by its owner only; at 4 MiB it is moved to
// "<log>.1" (replacing the one before) and starts anew. Never throws; a write that fails is lost.
void WriteLog(std::string_view message);

// printf-style WriteLog.
void WriteLogFmt(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The log file: DataDir()/<program>.log unless set here (tests point it elsewhere).
std::string LogFilePath();
void SetLogFilePath(const std::string& path);

} // namespace zepora::core
