#pragma once

#include <memory>
#include <string>

class QPlainTextEdit;
class QWidget;

namespace zepora::formula {
class TGS;
}

namespace zepora::chart {

// A fresh engine fed the editors' test data, six bars of "Close", "VOL" (only with `withVolume`: the
// formula editor has it, the indicator text dialog not), "Date" and "Time".
std::unique_ptr<formula::TGS> MakeTestEngine(bool withVolume);

// Compiles a formula text (code page 936) against the test data. Texts the compiler shows itself appear
// as notices over `parent` first. False with the engine's error text.
bool TestCompile(const std::string& text, bool withVolume, QWidget* parent, std::string& error);

// The source line (from 1) a compile error names ("第 3 行:…", "第3行 函数:…"), 0 when it names none.
int ErrorLineOf(const std::string& errorText);

// Puts the caret at the start of a line (from 1) and marks the line until the text changes; a line of
// 0 only clears the mark.
void MarkLine(QPlainTextEdit& memo, int line);

} // namespace zepora::chart
