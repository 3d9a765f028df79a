#pragma once

#include <string>
#include <vector>

namespace zepora::ui {

// The start switches the terminal runs with: "DEBUG" or "VIDEZ" after "-", "/" or "\", any letter case.
struct StartSwitch {
    bool run = false;   // one of the two was given
    bool debug = false; // "DEBUG": servers from CntConfig.ini
};

// `args` without the program name.
StartSwitch ParseStartSwitch(const std::vector<std::string>& args);

} // namespace zepora::ui
