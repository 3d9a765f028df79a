#pragma once

#include <string>
#include <vector>

namespace zepora::formula {

// The chart template ("chartind.dat"): one indicator name per line, in the order of the chart's panes.
// Reading a missing or empty file gives the single name "MA", the chart's default pane.
std::vector<std::string> LoadChartTemplate(const std::string& path);
bool SaveChartTemplate(const std::string& path, const std::vector<std::string>& names, std::string* error = nullptr);

} // namespace zepora::formula
