#pragma once

#include <string>
#include <string_view>

namespace zepora::core {

// The program's version from the build as "major.minor.release.build".
std::string ProgramVersionText();

// What a program prints for --version: "<program> <version of the build>".
std::string VersionLine(std::string_view program);

// Version of an executable as "%d.%d.%d.%d": the build's version for the running program and for any
// program of this build (they carry a version stamp); empty for a file without a stamp; "-1" when the
// file cannot be read.
std::string FileVersionText(const std::string& fileName);

} // namespace zepora::core
