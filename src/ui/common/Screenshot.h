#pragma once

#include <QString>

class QWidget;

namespace zepora::ui {

// Renders a window (shown or not) to a PNG file so a person can look at what the user sees; false with
// `error` set when nothing was written.
bool GrabToPng(QWidget* window, const QString& path, QString* error = nullptr);

} // namespace zepora::ui
