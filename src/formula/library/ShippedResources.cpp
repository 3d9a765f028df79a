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
    static const std::string xml(reinterpret_cast<const char*>(resources::kChartInd), resources::kChartIndSize);
    return xml;
}

bool LoadDefaultIndicators(TIndicators& lib, std::string* error)
{
    return lib.LoadFromXml(DefaultIndicatorsXml(), error);
}

bool LoadIndicatorsOrDefaults(TIndicators& lib, const std::string& path, std::string* error)
{
    if (QFile::exists(QString::fromStdString(core::ToNativePath(path)))) return lib.LoadFromFile(path, error);
    if (!LoadDefaultIndicators(lib, error)) return false;
    lib.SetFileName(path);
    return true;
}

} // namespace zepora::formula
