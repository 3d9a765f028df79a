#pragma once

#include <functional>
#include <string>

namespace zepora::formula {

class TGS;

// The data table export of an engine (GBK text, every line ended by CR LF): its code lines, a rule of
// "-", the header ("序号", then every data series and every variable, in list order) and one row per bar.
std::string FormatTable(const TGS& engine);
// The same text a line at a time, for tables too large to hold at once (hundreds of variables).
void WriteTable(const TGS& engine, const std::function<void(const std::string&)>& write);
bool ExportTable(const TGS& engine, const std::string& path, std::string* error = nullptr);

} // namespace zepora::formula
