/*
 * Renders an engine's last run as a fixed-width text table. WriteTable passes each piece to a
 * callback: the code lines, a rule of dashes, a header naming every column, then one row per bar.
 * FormatTable collects those pieces into a string, and ExportTable writes that string with
 * WriteTextFile. The columns are the data series as run, followed by the variables.
 */
#include "formula/library/TableExport.h"

#include "core/Gbk.h"
#include "formula/library/FormulaFile.h"
#include "formula/runtime/TGS.h"
#include "formula/runtime/Tbian.h"
#include "formula/runtime/TextScan.h"

#include <cstdio>
#include <vector>

namespace zepora::formula {
namespace {

// Formats one argument into a 64-byte buffer first. If the result is longer, it prints again into
// a string sized from snprintf's returned length. Example: a 70-byte name with "%20s|" returns 71,
// so the string is sized to 72 for the terminator, filled, and cut back to 71.
std::string format(const char* pattern, const char* text)
{
    char buf[64];
    std::string out;
    const int n = std::snprintf(buf, sizeof buf, pattern, text);
    if (n >= static_cast<int>(sizeof buf)) {
        out.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(out.data(), out.size(), pattern, text);
        out.resize(static_cast<std::size_t>(n));
        return out;
    }
    return std::string(buf, static_cast<std::size_t>(n));
}

// "%20.6f|": large magnitudes print in full, as the fixed format asks.
std::string formatValue(double v)
{
    return text::formatFixed(v, 6, 20) + "|";
}

} // namespace

void WriteTable(const TGS& engine, const std::function<void(const std::string&)>& write)
{
    // The bars as the formula left them: a pane's formula writes prices into its own copies.
    std::vector<const Tbian*> columns = engine.DataSeriesAsRun();
    for (const auto& s : engine.Variables()) columns.push_back(s.get());

    for (const auto& line : engine.CodeList()) write(line + "\r\n");
    // The header's first cell is "序号" in GBK. Its four bytes are padded to six, because the width
    // counts bytes.
    std::string header = format("%-6s|", core::Utf8ToGbk("序号").c_str());
    for (const auto* s : columns) header += format("%20s|", s->name().c_str());
    // The rule matches the header's byte length and is written above it.
    write(std::string(header.size(), '-') + "\r\n");
    write(header + "\r\n");
    const int bars = engine.BarCount();
    std::string row;
    for (int i = 0; i < bars; ++i) {
        char number[32];
        // Rows are numbered from 1.
        std::snprintf(number, sizeof number, "%-6d|", i + 1);
        row = number;
        for (const auto* s : columns) row += formatValue(s->valueAt(i));
        row += "\r\n";
        write(row);
    }
}

std::string FormatTable(const TGS& engine)
{
    std::string out;
    WriteTable(engine, [&out](const std::string& piece) { out += piece; });
    return out;
}

bool ExportTable(const TGS& engine, const std::string& path, std::string* error)
{
    return WriteTextFile(path, FormatTable(engine), error);
}

} // namespace zepora::formula
