#pragma once

#include <string>

namespace zepora::formula {

class TIndicators;

// The default indicator library shipped with the program ("Chart.ind", UTF-8 XML), built in.
const std::string& DefaultIndicatorsXml();
// Loads the built-in default library into `lib` (replacing its contents; the file name is kept).
bool LoadDefaultIndicators(TIndicators& lib, std::string* error = nullptr);
// Loads "Chart.ind" from `path` when it exists, else the copy shipped beside the program (when one
// is installed), else the built-in defaults; the path is remembered either way, so saving writes the
// user's copy there.
bool LoadIndicatorsOrDefaults(TIndicators& lib, const std::string& path, std::string* error = nullptr);

} // namespace zepora::formula
