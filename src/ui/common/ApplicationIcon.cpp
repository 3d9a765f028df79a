#include "ui/common/ApplicationIcon.h"

#include "core/Paths.h"
#include "ui/common/ShippedFiles.h"

namespace zepora::ui {

QIcon ApplicationIcon(const std::string& appDir)
{
    const auto native = [](const std::string& path) { return QString::fromStdString(core::ToNativePath(path)); };
    if (const std::string own = ShippedFilePath(appDir, "zep.ico"); !own.empty()) return QIcon(native(own));
    QIcon icon;
    // The drawn sizes first: a window manager that takes the nearest size gets a crisp one.
    for (const char* size : {"16", "32", "48", "64", "128", "256"})
        if (const std::string png = ShippedFilePath(appDir, std::string("icons/zepora-") + size + ".png"); !png.empty())
            icon.addFile(native(png));
    if (const std::string svg = ShippedFilePath(appDir, "icons/zepora.svg"); !svg.empty()) icon.addFile(native(svg));
    return icon;
}

} // namespace zepora::ui
