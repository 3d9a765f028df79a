#include "formula/library/TableExport.h"

#include "core/Gbk.h"
#include "formula/library/FormulaFile.h"
#include "formula/runtime/TGS.h"
#include "formula/runtime/Tbian.h"

#include <cstdio>
#include <vector>

namespace zepora::formula {
namespace {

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

std::string formatValue(double v)
{
    // Large magnitudes print in full, as the fixed format asks; the buffer covers any double.
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%20.6f|", v);
    return std::string(buf, static_cast<std::size_t>(n));
}

} // namespace

std::string FormatTable(const TGS& engine)
{
    std::vector<const Tbian*> columns;
    for (const auto& s : engine.DataSeries()) columns.push_back(s.get());
    for (const auto& s : engine.Variables()) columns.push_back(s.get());

    std::string out;
    for (const auto& line : engine.CodeList()) out += line + "\r\n";
    std::string header = format("%-6s|", core::Utf8ToGbk("序号").c_str());
    for (const auto* s : columns) header += format("%20s|", s->name().c_str());
    out += std::string(header.size(), '-') + "\r\n";
    out += header + "\r\n";
    const int bars = engine.BarCount();
    for (int i = 0; i < bars; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%-6d|", i + 1);
        out += number;
        for (const auto* s : columns) out += formatValue(i < Tbian::kCapacity ? (*s)[i] : 0.0);
        out += "\r\n";
    }
    return out;
}

bool ExportTable(const TGS& engine, const std::string& path, std::string* error)
{
    return WriteTextFile(path, FormatTable(engine), error);
}

} // namespace zepora::formula
