#pragma once

#include <string>
#include <string_view>

namespace zepora::ui {

// The agreement file is rich text written by the operator's word processor; Qt shows HTML, so the
// text, paragraphs and bold / italic / underline runs are carried over and everything else (fonts,
// colours, pictures, document info) is dropped. Text bytes are code page 936 unless the file names
// another ANSI code page (then Latin-1); \uN characters are honoured. Input that is not rich text is
// shown as plain code page 936 text. Returns UTF-8 HTML.
std::string RtfToHtml(std::string_view rtf);

} // namespace zepora::ui
