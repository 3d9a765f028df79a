/*
 * Reads a CSV file of bars into one vector of numbers per column, ready to be fed to the engine.
 * The first non-blank line is the header. mapHeader turns it into a list of source column indexes
 * in the fixed order date, time, open, high, low, close, vol. Each later non-blank line is split
 * on commas, and the mapped fields are parsed as numbers. The read stops at the first bad value or
 * when the bar count passes Tbian::kCapacity, with the path and the line in the error text.
 */
#include "BarsCsv.h"

#include "formula/library/FormulaFile.h"
#include "formula/library/TextUtil.h"
#include "formula/runtime/Tbian.h"

#include "core/NumberFormat.h"

namespace zepora::tools::formula {
namespace {

using zepora::formula::splitLines;
using zepora::formula::trimBlanks;

// Always returns at least one field, each one trimmed: "a,,b" gives three fields with an empty
// middle one, and "a," ends with an empty field.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = line.find(',', from);
        fields.push_back(trimBlanks(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos) return fields;
        from = comma + 1;
    }
}

bool parseNumber(const std::string& text, double& value)
{
    return core::ParseNumber(text, value);
}

// Maps the header to the feeding order; -1 for a column that is absent.
bool mapHeader(const std::vector<std::string>& header, BarColumns& bars, std::vector<int>& sourceColumn,
               std::string& error)
{
    // This order fixes the order of bars.names and bars.values. Only "vol" may be absent. If a
    // name appears twice in the header, the last matching column wins, because the search keeps
    // overwriting found.
    static const char* const kNames[] = {"date", "time", "open", "high", "low", "close", "vol"};
    for (const char* name : kNames) {
        int found = -1;
        for (std::size_t c = 0; c < header.size(); ++c)
            if (zepora::formula::sameText(header[c], name)) found = static_cast<int>(c);
        if (found < 0 && std::string(name) != "vol") {
            error = std::string("the header has no column \"") + name + "\"";
            return false;
        }
        if (found < 0) continue;
        bars.names.push_back(name);
        sourceColumn.push_back(found);
    }
    // One empty vector per found name, so values stays parallel to names.
    bars.values.assign(bars.names.size(), {});
    return true;
}

} // namespace

bool readBarsCsv(const std::string& path, BarColumns& bars, std::string& error)
{
    std::string text;
    if (!zepora::formula::ReadTextFile(path, text, &error)) return false;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3); // a byte-order mark some editors write
    // Clears the output before parsing. On a later failure, bars holds whatever rows were read up
    // to that point.
    bars = {};
    std::vector<int> sourceColumn;
    bool haveHeader = false;
    // Blank lines are counted too, so an error names the real line of the file.
    int lineNumber = 0;
    for (const auto& raw : splitLines(text)) {
        ++lineNumber;
        const std::string line = trimBlanks(raw);
        if (line.empty()) continue;
        const auto fields = splitFields(line);
        if (!haveHeader) {
            if (!mapHeader(fields, bars, sourceColumn, error)) return false;
            haveHeader = true;
            continue;
        }
        // Fields beyond the mapped columns are ignored. A row too short for a mapped column fails.
        for (std::size_t k = 0; k < sourceColumn.size(); ++k) {
            double v = 0;
            const auto column = static_cast<std::size_t>(sourceColumn[k]);
            if (column >= fields.size() || !parseNumber(fields[column], v)) {
                error = path + ":" + std::to_string(lineNumber) + ": bad or missing \"" + bars.names[k] + "\" value";
                return false;
            }
            bars.values[k].push_back(v);
        }
        // values[0] is always "date", which mapHeader requires. The check runs after each row, so
        // exactly kCapacity bars pass and kCapacity + 1 fail.
        if (bars.values[0].size() > static_cast<std::size_t>(zepora::formula::Tbian::kCapacity)) {
            error = path + ": more than " + std::to_string(zepora::formula::Tbian::kCapacity) + " bars";
            return false;
        }
    }
    // A file with only blank lines fails. A header with no rows succeeds with zero bars.
    if (!haveHeader) {
        error = path + ": empty file";
        return false;
    }
    return true;
}

} // namespace zepora::tools::formula
