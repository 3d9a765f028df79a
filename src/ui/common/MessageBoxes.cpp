#include "ui/common/MessageBoxes.h"

#include <QMessageBox>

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

} // namespace zepora::ui
