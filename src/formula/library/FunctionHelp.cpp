/*
 * Serves the built-in function help, converted once from its embedded UTF-8 to GBK, and cuts out
 * the block for one function name.
 */
#include "formula/library/FunctionHelp.h"

#include "core/Gbk.h"
#include "formula/library/TextUtil.h"

#include <cstddef>

namespace zepora::formula {
namespace resources {
extern const unsigned char kFunctionHelp[];
extern const std::size_t kFunctionHelpSize;
} // namespace resources

const std::string& FunctionHelpText()
{
    static const std::string text = core::Utf8ToGbk(
        std::string_view(reinterpret_cast<const char*>(resources::kFunctionHelp), resources::kFunctionHelpSize));
    return text;
}

std::vector<std::string> FunctionHelpBlock(const std::string& name)
{
    constexpr std::size_t kMaxLines = 101;
    // The trailing blank keeps "MA" from matching a line that begins "MACD".
    const std::string key = name + " ";
    std::vector<std::string> block;
    bool found = false;
    for (const auto& raw : splitLines(FunctionHelpText())) {
        const std::string line = trimBlanks(raw);
        if (!found) {
            found = !name.empty() && line.compare(0, key.size(), key) == 0;
            if (!found) continue;
        }
        // The matching line counts toward the 101, and the block ends at the first empty trimmed
        // line after it.
        if (line.empty() || block.size() == kMaxLines) break;
        block.push_back(line);
    }
    return block;
}

} // namespace zepora::formula
