#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zepora::ui {

// Opens an address (code page 936) in the desktop's browser; "http://" is put in front when the text
// has no "http". An empty address opens nothing and gives false.
bool OpenUrl(std::string_view address);

// Plays a wave file without waiting, through the first desktop player found (pw-play, paplay, aplay).
// False when the file is missing or no player is installed.
bool PlaySoundFile(const std::string& path);

// Replace the desktop while set (tests record what would have been opened or played).
void SetOpenUrlHook(std::function<void(const std::string& url)> hook);
void SetPlaySoundHook(std::function<void(const std::string& path)> hook);

} // namespace zepora::ui
