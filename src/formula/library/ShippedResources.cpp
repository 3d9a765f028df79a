/*
 * Supplies the built-in indicator library and chooses where the library is loaded from: the user's
 * file, an installed copy or the built-in text.
 */
#include "formula/library/ShippedResources.h"

#include "formula/library/TIndicators.h"

#include "core/Paths.h"

#include <QFile>

#include <cstddef>

namespace zepora::formula {
namespace resources {
extern const unsigned char kChartInd[];
extern const std::size_t kChartIndSize;
} // namespace resources

const std::string& DefaultIndicatorsXml()
{
    // Built on the first call and kept for the rest of the program; the bytes are the embedded XML
    // as is.
    static const std::string xml(reinterpret_cast<const char*>(resources::kChartInd), resources::kChartIndSize);
    return xml;
}

bool LoadDefaultIndicators(TIndicators& lib, std::string* error)
{
    return lib.LoadFromXml(DefaultIndicatorsXml(), error);
}

bool LoadIndicatorsOrDefaults(TIndicators& lib, const std::string& path, std::string* error)
{
    const auto exists = [](const std::string& p) {
        return QFile::exists(QString::fromStdString(core::ToNativePath(p)));
    };
    // If the file exists but fails to load, that failure is returned with no fallback.
    if (exists(path)) return lib.LoadFromFile(path, error);
    // A copy installed beside the program may have been adapted by the distributor.
    const std::string shipped = core::FindShippedFile("Chart.ind");
    // The installed copy is loaded without the error pointer, so its failure falls through
    // silently to the built-in defaults.
    const bool loaded = (shipped != path && exists(shipped) && lib.LoadFromFile(shipped)) ||
                        LoadDefaultIndicators(lib, error);
    if (loaded) lib.SetFileName(path);
    return loaded;
}

} // namespace zepora::formula
