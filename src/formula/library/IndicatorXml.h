#pragma once

#include "formula/library/TIndicator.h"

#include <memory>
#include <string>
#include <vector>

namespace zepora::formula {

// Reading and writing the library document: root "StyleSheets", element "ChartIndicators", one
// "TIndicator" element per indicator holding its fields by name, "TIndPara" and "TIndSerie" inside
// "Parameters" and "Serieses". Empty texts are not written. Texts are GBK in memory, UTF-8 in the file.
std::string writeIndicatorXml(const std::vector<std::unique_ptr<TIndicator>>& items);
bool readIndicatorXml(const std::string& xml, std::vector<std::unique_ptr<TIndicator>>& items, std::string& error);

} // namespace zepora::formula
