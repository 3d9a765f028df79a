/*
 * Reports version numbers. The build's version is baked into the binary as a marker line
 * (kStampPrefix, the version, then a newline). ProgramVersionText reads that marker directly.
 * FileVersionText answers for the running executable without reading it. For any other file it
 * loads all its bytes and has stampIn search them for the same marker. Both results pass through
 * fourPartVersion, so they always have four numeric parts.
 */
#include "core/Version.h"

#include "core/Paths.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifndef ZEPORA_VERSION
#define ZEPORA_VERSION "0.0.0"
#endif

namespace zepora::core {
namespace {

// Must equal the start of kVersionStamp, because ProgramVersionText skips exactly this many bytes
// of it.
constexpr char kStampPrefix[] = "@(#)ZeporaFileVersion ";

std::string fourPartVersion(const std::string& dotted)
{
    int v[4] = {0, 0, 0, 0};
    std::sscanf(dotted.c_str(), "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
    return buf;
}

// Kept in every program that links this file, so another copy can be asked for its version.
[[gnu::used]] const char kVersionStamp[] = "@(#)ZeporaFileVersion " ZEPORA_VERSION "\n";

// The stamp's version when `data` holds one: the prefix followed by digits and dots.
std::string stampIn(const std::string& data)
{
    const std::string_view prefix(kStampPrefix);
    const auto next = [&](std::size_t from) -> std::size_t {
        // `from` never exceeds the size, because the loop restarts at pos + 1 after a hit at pos.
        const void* hit = ::memmem(data.data() + from, data.size() - from, prefix.data(), prefix.size());
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data.data()) : std::string::npos;
    };
    // A hit not followed by a valid version is skipped, and the search resumes one byte further
    // on.
    for (auto pos = next(0); pos != std::string::npos; pos = next(pos + 1)) {
        auto end = pos + prefix.size();
        while (end < data.size() && (std::isdigit(static_cast<unsigned char>(data[end])) || data[end] == '.')) ++end;
        // At least one digit or dot is needed, ended by '\n'. A run that reaches the end of the
        // data does not count.
        if (end > pos + prefix.size() && end < data.size() && data[end] == '\n')
            return fourPartVersion(data.substr(pos + prefix.size(), end - pos - prefix.size()));
    }
    return {};
}

} // namespace

std::string ProgramVersionText()
{
    // sizeof counts the prefix's terminator, so subtracting 1 points just past the prefix. The
    // trailing "\n" is ignored by sscanf.
    return fourPartVersion(kVersionStamp + sizeof kStampPrefix - 1);
}

std::string VersionLine(std::string_view program)
{
    // Uses the raw build string, so "1.2" stays "1.2" rather than becoming four parts.
    return std::string(program) + " " + ZEPORA_VERSION;
}

std::string FileVersionText(const std::string& fileName)
{
    namespace fs = std::filesystem;
    const fs::path path = ToNativePath(fileName);
    std::error_code ec;
    // On error (for example, a missing file) ec is set and the result is false, so the file is
    // read normally.
    if (fs::equivalent(path, "/proc/self/exe", ec))
        return ProgramVersionText();
    std::ifstream in(path, std::ios::binary);
    const auto size = fs::file_size(path, ec);
    if (!in || ec || fs::is_directory(path, ec))
        return "-1";
    std::string data(static_cast<std::size_t>(size), '\0');
    if (!in.read(data.data(), static_cast<std::streamsize>(size)))
        return "-1";
    return stampIn(data);
}

} // namespace zepora::core
