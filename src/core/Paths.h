#pragma once

#include <string>

namespace zepora::core {

// The folder of the running executable, without a trailing separator.
std::string AppDir();

// The executable's file name without folder and extension ("zepora", "zepora-cli", ...).
std::string ProgramName();

// Where the program writes its files: ZEPORA_HOME when set; else AppDir when writable and not an installed
// program folder (bin/ beside share/zepora); else $XDG_DATA_HOME/zepora (or ~/.local/share/zepora).
// Created on first use. Throws std::runtime_error (naming ZEPORA_HOME) when none of them is known.
std::string DataDir();

// Where read-only shipped files are found: `name` next to the executable, else in the installed
// share folder, else `name` in DataDir. Returns the first that exists (or the AppDir candidate).
std::string FindShippedFile(const std::string& name);

// Every "/" becomes "\", then every "\\" becomes "\" in one pass.
std::string NormalizePath(const std::string& path);

// Concatenates the parts each followed by "\", normalizes twice, drops one trailing backslash.
std::string JoinPath(std::initializer_list<std::string> parts);

// Maps a backslash path to the platform's separator at the file-system boundary.
std::string ToNativePath(const std::string& path);

// Overrides AppDir (tests and tools that run from the build tree).
void SetAppDirForTesting(const std::string& dir);

} // namespace zepora::core
