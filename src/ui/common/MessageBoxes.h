#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zepora::ui {

enum class MessageKind { Info, Question };

// Replaces the message boxes while set (tests pre-answer them): gets the kind, caption and text and
// returns the answer (true = yes / OK).
using MessageBoxHook = std::function<bool(MessageKind kind, const QString& caption, const QString& text)>;
void SetMessageBoxHook(MessageBoxHook hook);

// A notice captioned "信息".
void ShowInfo(QWidget* parent, const QString& text);
// A yes/no question captioned "询问"; true for yes.
bool AskYesNo(QWidget* parent, const QString& text);
// A confirmation with the given caption and OK/Cancel captions (OK the default); true for OK.
bool AskOkCancel(QWidget* parent, const QString& caption, const QString& text, const QString& ok,
                 const QString& cancel);

} // namespace zepora::ui
