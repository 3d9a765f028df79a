/*
 * Resolves a shipped file by trying the program directory first, then the shipped-file location,
 * and returns the first path that exists.
 */
#include "ui/common/ShippedFiles.h"

#include "core/Paths.h"

#include <filesystem>

namespace zepora::ui {

std::string ShippedFilePath(const std::string& appDir, const std::string& name)
{
    // The error code keeps exists() from throwing, so an unreadable path counts as absent.
    std::error_code ec;
    const std::string local = core::JoinPath({appDir, name});
    if (std::filesystem::exists(core::ToNativePath(local), ec)) return local;
    const std::string shipped = core::FindShippedFile(name);
    if (std::filesystem::exists(core::ToNativePath(shipped), ec)) return shipped;
    return {};
}

} // namespace zepora::ui
