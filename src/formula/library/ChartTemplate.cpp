/*
 * Reads and writes the chart's list of pane indicators as plain lines, through the formula
 * engine's text-file helpers.
 */
#include "formula/library/ChartTemplate.h"

#include "formula/library/FormulaFile.h"
#include "formula/library/TextUtil.h"

namespace zepora::formula {

std::vector<std::string> LoadChartTemplate(const std::string& path)
{
    std::vector<std::string> names;
    std::string text;
    if (ReadTextFile(path, text))
        for (const auto& line : splitLines(text))
            if (auto name = trimBlanks(line); !name.empty()) names.push_back(name);
    // Both an unreadable file and one holding only blank lines end up here, so the result is never
    // empty.
    if (names.empty()) names.push_back("MA");
    return names;
}

bool SaveChartTemplate(const std::string& path, const std::vector<std::string>& names, std::string* error)
{
    return WriteTextLines(path, names, error);
}

} // namespace zepora::formula
