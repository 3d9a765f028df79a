#pragma once

#include <QPixmap>
#include <QSize>

namespace zepora::ui {

// The login window's own background picture (used when no "login.png" is supplied): a dark title band
// over the top 120 pixels with a quote line drawn across it, and a light field for the controls below.
QPixmap LoginBackground(QSize size);

} // namespace zepora::ui
