#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zepora::core {

// Replaces the file at `path` with `bytes`: they are written to a new temporary file beside it, flushed to
// the disk and renamed over the target, so a failed write or a crash leaves either the old file or the new
// one, never a part of it. The file gets the permission bits `mode` when given, else the usual ones for a
// new file (0666 less the umask). False with `error` set when the file could not be replaced; the old file
// is then untouched and no temporary is left behind.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error,
                 std::optional<unsigned> mode = std::nullopt);

} // namespace zepora::core
