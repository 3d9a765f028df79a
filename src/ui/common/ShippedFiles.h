#pragma once

#include <string>

namespace zepora::ui {

// A file that ships with the program (picture, sound, agreement, language file): `name` in the program
// directory `appDir` when it is there, else wherever shipped files are found. Empty when it exists nowhere.
std::string ShippedFilePath(const std::string& appDir, const std::string& name);

} // namespace zepora::ui
