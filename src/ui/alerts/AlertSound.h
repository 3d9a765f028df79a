#pragma once

#include <string>

namespace zepora::ui {

// Plays a freedesktop event sound by name through libcanberra without waiting. A sound that cannot play
// is written to the debug log and gives false; it never shows anything to the user.
bool PlayAlertSound(const std::string& eventId);

} // namespace zepora::ui
