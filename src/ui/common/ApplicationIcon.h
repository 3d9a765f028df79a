#pragma once

#include <QIcon>

#include <string>

namespace zepora::ui {

// The terminal's window icon: a distributor's "zep.ico" when one ships beside the program, else the
// program's own icon (icons/zepora.svg and its PNG sizes) from wherever shipped files are found. A null
// icon when neither is there.
QIcon ApplicationIcon(const std::string& appDir);

} // namespace zepora::ui
