#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zepora::chart {

// The questions the indicator editors and the chart's formula commands put to the user: message boxes,
// a line of text and file names. Tests replace them through the hooks.
struct EditorPromptHooks {
    // A notice (question false) or a yes/no question; answers yes.
    std::function<bool(bool question, const QString& caption, const QString& text)> message;
    // A line of text; false when cancelled. `value` holds the default and receives the answer.
    std::function<bool(const QString& caption, const QString& prompt, QString& value)> input;
    // A file to open or save; empty when cancelled.
    std::function<QString(bool save, const QString& caption, const QString& path, const QString& filter)> fileName;
};
// Replaces the dialogs while the hooks are set (each one separately); an empty set restores them.
void SetEditorPromptHooks(EditorPromptHooks hooks);

// A notice captioned "信息".
void EditorNotice(QWidget* parent, const QString& text);
// A yes/no question captioned "询问"; true for yes.
bool EditorQuestion(QWidget* parent, const QString& text);
bool EditorInput(QWidget* parent, const QString& caption, const QString& prompt, QString& value);
// `path` proposes the folder and name; `filter` the file types ("WFC File (*.WFC)").
QString EditorFileName(QWidget* parent, bool save, const QString& caption, const QString& path,
                       const QString& filter);

} // namespace zepora::chart
