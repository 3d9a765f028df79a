/*
 * Reads a UTF-8 key=text source one line at a time into a TSYSResources table, converting section,
 * key and text to code page 936, then saves the table to lngPath.
 */
#include "ui/common/LanguageSource.h"

#include "core/Gbk.h"
#include "core/TextUtils.h"
#include "serial/TSYSResources.h"

#include <fstream>

namespace zepora::ui {

bool BuildLanguageFile(const std::string& sourcePath, const std::string& lngPath, std::string& error)
{
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        error = "cannot read " + sourcePath;
        return false;
    }
    serial::TSYSResources table;
    std::string section;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The carriage return of a CRLF line is removed before the blank and comment checks.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            if (close == std::string::npos) {
                error = sourcePath + ":" + std::to_string(number) + ": unclosed section";
                return false;
            }
            // Anything after the closing bracket is ignored, and "[]" selects the empty section.
            section = core::Trim(line.substr(1, close - 1));
            continue;
        }
        const auto eq = line.find('=');
        // A line without "=", or with nothing before it, stops the build and reports its line
        // number.
        if (eq == std::string::npos || eq == 0) {
            error = sourcePath + ":" + std::to_string(number) + ": expected key=text";
            return false;
        }
        // Keys are trimmed but texts are not, so spaces after the "=" stay part of the text.
        table.AddText(core::Utf8ToGbk(section), core::Utf8ToGbk(core::Trim(line.substr(0, eq))), true,
                      core::Utf8ToGbk(line.substr(eq + 1)));
    }
    table.FileName = lngPath;
    return table.SaveToFile(error);
}

} // namespace zepora::ui
