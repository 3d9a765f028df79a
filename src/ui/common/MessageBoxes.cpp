#include "ui/common/MessageBoxes.h"

#include <QMessageBox>

namespace zepora::ui {
namespace {
MessageBoxHook& hook()
{
    static MessageBoxHook instance;
    return instance;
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
    QMessageBox::information(parent, caption, text);
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    const QString caption = QString::fromUtf8("询问");
    if (hook()) return hook()(MessageKind::Question, caption, text);
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace zepora::ui
