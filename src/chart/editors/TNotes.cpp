/*
 * Builds the usage-notes dialog: a plain text editor above three buttons. The clear button empties
 * the editor in place, and the other two end the dialog with different result codes that the
 * caller reads from exec().
 */
#include "chart/editors/TNotes.h"

#include "chart/editors/EditorTexts.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zepora::chart {

TNotes::TNotes(QWidget* parent, serial::TSYSResources* resources)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Notes"));
    setWindowTitle(QString::fromUtf8("指标用法"));
    resize(420, 300);
    auto* box = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    box->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    btnClear = AddEditorButton(this, buttons, "btnClear", "清除");
    buttons->addStretch();
    btnSave = AddEditorButton(this, buttons, "btnSave", "保存");
    btnClose = AddEditorButton(this, buttons, "btnClose", "关闭");
    box->addLayout(buttons);
    connect(btnClear, &QPushButton::clicked, Memo1, &QPlainTextEdit::clear);
    // done() is used rather than accept(), so the caller can tell saving (6) from closing (1) by
    // the exec() result.
    connect(btnSave, &QPushButton::clicked, this, [this] { done(kSaved); });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(kClosed); });
    // Called after every child has been created and named, so the call sees the finished set of
    // widgets.
    TranslateEditor(resources, this);
}

} // namespace zepora::chart
