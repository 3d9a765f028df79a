#pragma once

#include <QString>

#include <string>
#include <string_view>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::chart {

// The display boundary of the editors: formulas and the library hold code page 936 bytes.
QString FromGbk(std::string_view gbk);
std::string ToGbk(const QString& text);
// Multi-line texts: CR LF in the formulas and the library, LF in the text widgets.
QString LinesFromGbk(std::string_view gbk);
std::string LinesToGbk(const QString& text);

// A text built in code: the language table's under (section, key), added with its Chinese default
// (UTF-8) when missing; the default itself without a table.
QString EditorText(serial::TSYSResources* resources, const char* section, const char* key, const char* chinese);

// Sets the window's caption (key "Caption") and the captions of its named labels, buttons and group boxes
// from the language table, section = the window's object name. Nothing without a table.
void TranslateEditor(serial::TSYSResources* resources, QWidget* form);

// A button of an editor's button row, named so TranslateEditor finds it; never the default button, so
// Enter in a text field does not close the editor.
QPushButton* AddEditorButton(QWidget* parent, QBoxLayout* row, const char* name, const char* chinese);

} // namespace zepora::chart
