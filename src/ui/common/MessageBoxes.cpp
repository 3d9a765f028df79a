/*
 * Shows modal plain-text message boxes, or passes them to a hook kept in a function-local static
 * when one is set. The hook's return value is taken as the answer; ShowInfo ignores it.
 */
#include "ui/common/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace zepora::ui {
namespace {
MessageBoxHook& hook()
{
    static MessageBoxHook instance;
    return instance;
}

// Texts often carry the server's words (names, ids, refusals); a box shows them as typed, never as markup.
int plainBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
             QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preset)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(preset);
    // exec blocks until the box is closed; the callers treat any button other than Yes or OK as a
    // refusal.
    return box.exec();
}
} // namespace

void SetMessageBoxHook(MessageBoxHook h)
{
    hook() = std::move(h);
}

void ShowInfo(QWidget* parent, const QString& text)
{
    const QString caption = QString::fromUtf8("信息");
    if (hook()) {
        hook()(MessageKind::Info, caption, text);
        return;
    }
    plainBox(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    const QString caption = QString::fromUtf8("询问");
    if (hook()) return hook()(MessageKind::Question, caption, text);
    return plainBox(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) == QMessageBox::Yes;
}

bool AskOkCancel(QWidget* parent, const QString& caption, const QString& text, const QString& ok,
                 const QString& cancel)
{
    // The hook receives the caption and text but not the custom button captions.
    if (hook()) return hook()(MessageKind::Question, caption, text);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    // Only the button captions change; the buttons keep their roles and return codes.
    box.button(QMessageBox::Ok)->setText(ok);
    box.button(QMessageBox::Cancel)->setText(cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

} // namespace zepora::ui
