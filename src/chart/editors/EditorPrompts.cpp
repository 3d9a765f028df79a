/*
 * Routes the editors' message boxes, text input and file dialogs through one process-wide hook
 * set. Each function calls its hook when that member is set and falls back to the matching Qt
 * dialog otherwise. The hooks are checked on every call, so setting or clearing them takes effect
 * at once.
 */
#include "chart/editors/EditorPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace zepora::chart {
namespace {

EditorPromptHooks& hooks()
{
    // A function-local static: created on first use, shared by all callers, and starting with all
    // three hooks empty.
    static EditorPromptHooks instance;
    return instance;
}

} // namespace

void SetEditorPromptHooks(EditorPromptHooks h)
{
    hooks() = std::move(h);
}

void EditorNotice(QWidget* parent, const QString& text)
{
    const QString caption = QString::fromUtf8("信息");
    if (hooks().message) {
        hooks().message(false, caption, text);
        return;
    }
    QMessageBox::information(parent, caption, text);
}

bool EditorQuestion(QWidget* parent, const QString& text)
{
    const QString caption = QString::fromUtf8("询问");
    if (hooks().message)
        return hooks().message(true, caption, text);
    // No is the default button, so pressing Enter answers no.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool EditorInput(QWidget* parent, const QString& caption, const QString& prompt, QString& value)
{
    if (hooks().input)
        return hooks().input(caption, prompt, value);
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    // On cancel `value` is left untouched, so the caller's default survives.
    if (ok)
        value = answer;
    return ok;
}

QString EditorFileName(QWidget* parent, bool save, const QString& caption, const QString& path,
                       const QString& filter)
{
    if (hooks().fileName)
        return hooks().fileName(save, caption, path, filter);
    return save ? QFileDialog::getSaveFileName(parent, caption, path, filter)
                : QFileDialog::getOpenFileName(parent, caption, path, filter);
}

} // namespace zepora::chart
