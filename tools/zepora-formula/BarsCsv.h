#pragma once

#include <string>
#include <vector>

namespace zepora::tools::formula {

// Bars read from a CSV file: header date,time,open,high,low,close[,vol] (any order, any case), one bar
// per line, date YYYYMMDD and time HHMM as numbers. Columns are kept in the engine's feeding order.
struct BarColumns {
    std::vector<std::string> names;          // "date", "time", "open", "high", "low", "close"[, "vol"]
    std::vector<std::vector<double>> values; // one vector per name
};

bool readBarsCsv(const std::string& path, BarColumns& bars, std::string& error);

} // namespace zepora::tools::formula
