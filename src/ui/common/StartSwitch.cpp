/*
 * Scans argument words for the two start switches; a later word can only set flags, never clear
 * them.
 */
#include "ui/common/StartSwitch.h"

#include "core/TextUtils.h"

namespace zepora::ui {

StartSwitch ParseStartSwitch(const std::vector<std::string>& args)
{
    StartSwitch result;
    for (const auto& arg : args) {
        // A word shorter than two characters or without a leading "-", "/" or "\" is skipped, so a
        // bare "-" is ignored.
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/' && arg[0] != '\\')) continue;
        const std::string_view word = std::string_view(arg).substr(1);
        if (core::SameText(word, "DEBUG")) {
            result.run = true;
            result.debug = true;
        } else if (core::SameText(word, "VIDEZ")) {
            result.run = true;
        }
    }
    return result;
}

} // namespace zepora::ui
