/*
 * Implements the indicator text dialog around one editor. Text goes in through LinesFromGbk and
 * comes out through LinesToGbk. Execute shows the text under a caption and writes it back only
 * when the dialog is accepted. Compile test-compiles whatever the editor holds at that moment,
 * reports the result in a notice and marks the failing line.
 */
#include "chart/editors/TfrmIndContent.h"

#include "chart/editors/EditorPrompts.h"
#include "chart/editors/EditorTexts.h"
#include "chart/editors/FormulaCheck.h"
#include "chart/editors/FormulaHighlighter.h"
#include "formula/runtime/TGS.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zepora::chart {

TfrmIndContent::TfrmIndContent(QWidget* parent, serial::TSYSResources* resources)
    : QDialog(parent)
    , m_resources(resources)
{
    setObjectName(QStringLiteral("frmIndContent"));
    resize(379, 301);
    auto* box = new QVBoxLayout(this);
    mmConent = new QPlainTextEdit(this);
    mmConent->setObjectName(QStringLiteral("mmConent"));
    mmConent->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmConent->setFont(QFont(QStringLiteral("WenQuanYi Micro Hei Mono"), 10));
    // names is a local; only its function list is passed to the highlighter, which is not kept in
    // a member.
    const formula::TGS names;
    new FormulaHighlighter(mmConent->document(), names.Funclist());
    box->addWidget(mmConent, 1);
    auto* buttons = new QHBoxLayout;
    btnCompile = AddEditorButton(this, buttons, "btnCompile", "编译");
    buttons->addStretch();
    btnOK = AddEditorButton(this, buttons, "btnOK", "确定");
    btnCancel = AddEditorButton(this, buttons, "btnCancel", "取消");
    box->addLayout(buttons);
    connect(mmConent, &QPlainTextEdit::textChanged, this, [this] {
        // Once Compile has marked a line, the first edit calls MarkLine with 0. The check skips
        // that call while no mark is shown.
        if (!mmConent->extraSelections().isEmpty())
            MarkLine(*mmConent, 0);
    });
    connect(btnCompile, &QPushButton::clicked, this, &TfrmIndContent::Compile);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateEditor(m_resources, this);
}

void TfrmIndContent::SetText(const std::string& text)
{
    mmConent->setPlainText(LinesFromGbk(text));
}

std::string TfrmIndContent::Text() const
{
    return LinesToGbk(mmConent->toPlainText());
}

bool TfrmIndContent::Execute(const QString& caption, std::string& text)
{
    setWindowTitle(caption);
    SetText(text);
    if (exec() != QDialog::Accepted)
        return false;
    text = Text();
    return true;
}

bool TfrmIndContent::Compile()
{
    std::string error;
    // Compiles the current editor text, not the text Execute was given, so unsaved edits are
    // checked too.
    if (TestCompile(Text(), false, this, error)) {
        EditorNotice(this, EditorText(m_resources, "frmIndContent", "Passed", "编译通过"));
        return true;
    }
    QString shown = EditorText(m_resources, "frmIndContent", "CodeError", "代码错误");
    // The engine's message, if there is one, goes below the translated heading after conversion by
    // FromGbk.
    if (!error.empty())
        shown += QLatin1Char('\n') + FromGbk(error);
    // The line is marked before the modal notice opens, so the mark is already visible behind it.
    MarkLine(*mmConent, ErrorLineOf(error));
    EditorNotice(this, shown);
    return false;
}

} // namespace zepora::chart
