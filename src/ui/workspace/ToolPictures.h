#pragma once

#include <QIcon>
#include <QString>

namespace zepora::ui {

// The tool-bar pictures of the main window, drawn in code at 24 x 24 in the window's light grey with
// orange accents, so the bars look the same on every desktop without shipping image files. Returns an
// empty icon for an action that has no picture (the period buttons show their captions only).
QIcon ToolPicture(const QString& actionName);

} // namespace zepora::ui
