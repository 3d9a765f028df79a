#pragma once

#include <string>

namespace zepora::ui {

// Builds a language file from its text source. The source is UTF-8, one text per line as key=text under
// a [section] line ("[]" is the shared section of words and messages); blank lines and lines starting
// with "#" are skipped. The built-in texts fill whatever the source lacks; the file is written in code
// page 936 in the language table's record layout. False with `error` set on a bad line or a failed write.
bool BuildLanguageFile(const std::string& sourcePath, const std::string& lngPath, std::string& error);

} // namespace zepora::ui
