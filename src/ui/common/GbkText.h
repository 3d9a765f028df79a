#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace zepora::ui {

// The display boundary: records and files hold code page 936 bytes, widgets hold QString.
QString FromGbk(std::string_view gbk);
std::string ToGbk(const QString& text);

} // namespace zepora::ui
