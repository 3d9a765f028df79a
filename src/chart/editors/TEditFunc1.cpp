/*
 * A formula editor dialog. Memo1 holds the formula source, coloured by FormulaHighlighter, while
 * the Name and Title fields and the drawk box mirror its TECHNAME, TECHTITLE and DRAWK header
 * lines in both directions. m_syncing guards that mirroring, so a change made on one side does not
 * bounce back from the other. Compile test-runs the text and shows the result or error in Memo2,
 * and the function list shows help for the chosen name in the same pane. Callers load the text
 * with SetFormulaText and read it back with FormulaText, both in code page 936.
 */
#include "chart/editors/TEditFunc1.h"

#include "chart/editors/EditorTexts.h"
#include "chart/editors/FormulaCheck.h"
#include "chart/editors/FormulaHighlighter.h"
#include "chart/editors/FormulaLines.h"
#include "formula/compiler/TFunclist.h"
#include "formula/library/FunctionHelp.h"
#include "formula/runtime/TGS.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace zepora::chart {

namespace {

// The keys include the trailing ":", matching how FormulaLines splits "TECHNAME:=MA;" at the "=".
const QString kNameKey = QStringLiteral("TECHNAME:");
const QString kTitleKey = QStringLiteral("TECHTITLE:");
const QString kDrawKey = QStringLiteral("DRAWK:");

} // namespace

TEditFunc1::TEditFunc1(QWidget* parent, serial::TSYSResources* resources)
    : QDialog(parent)
    , m_resources(resources)
    , m_engine(std::make_unique<formula::TGS>())
{
    setObjectName(QStringLiteral("EditFunc1"));
    setWindowTitle(QString::fromUtf8("公式编辑器"));
    resize(504, 415);
    // Controls come first because the list fill needs FuncList, and the translation must find
    // every named widget.
    buildControls();
    fillFunctionList();
    TranslateEditor(m_resources, this);
}

TEditFunc1::~TEditFunc1() = default;

QString TEditFunc1::text(const char* key, const char* chinese) const
{
    return EditorText(m_resources, "EditFunc1", key, chinese);
}

QWidget* TEditFunc1::buildHeader()
{
    auto* header = new QWidget(this);
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(6, 6, 6, 2);
    auto* fields = new QHBoxLayout;
    auto* nameLabel = new QLabel(QString::fromUtf8("公式名称:"), header);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    Name = new QLineEdit(header);
    Name->setObjectName(QStringLiteral("Name"));
    auto* titleLabel = new QLabel(QString::fromUtf8("公式描述:"), header);
    titleLabel->setObjectName(QStringLiteral("Label2"));
    Title = new QLineEdit(header);
    Title->setObjectName(QStringLiteral("Title"));
    fields->addWidget(nameLabel);
    fields->addWidget(Name, 2);
    fields->addWidget(titleLabel);
    fields->addWidget(Title, 3);
    rows->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    drawk = new QCheckBox(QString::fromUtf8("显示K线"), header);
    drawk->setObjectName(QStringLiteral("drawk"));
    drawk->setChecked(true);
    buttons->addWidget(drawk);
    buttons->addStretch();
    FlatGP3 = AddEditorButton(header, buttons, "FlatGP3", "大写");
    FlatGP4 = AddEditorButton(header, buttons, "FlatGP4", "编译");
    FlatGP2 = AddEditorButton(header, buttons, "FlatGP2", "确定");
    FlatGP1 = AddEditorButton(header, buttons, "FlatGP1", "取消");
    rows->addLayout(buttons);
    return header;
}

void TEditFunc1::buildControls()
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(buildHeader());

    const QFont fixed(QStringLiteral("WenQuanYi Micro Hei Mono"), 10);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(fixed);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    auto* memos = new QSplitter(Qt::Vertical, this);
    memos->addWidget(Memo1);
    memos->addWidget(Memo2);
    memos->setSizes({230, 90});
    FuncList = new QListWidget(this);
    FuncList->setObjectName(QStringLiteral("FuncList"));
    FuncList->setFixedWidth(110);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(6, 2, 6, 4);
    middle->addWidget(memos, 1);
    middle->addWidget(FuncList);
    box->addLayout(middle, 1);

    sb1 = new QStatusBar(this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setSizeGripEnabled(false);
    // The first two panels show the caret's line and column, centred; the last panel takes the
    // remaining width.
    for (std::size_t i = 0; i < Panels.size(); ++i) {
        Panels[i] = new QLabel(sb1);
        Panels[i]->setMinimumWidth(i < 2 ? 60 : 40);
        if (i < 2)
            Panels[i]->setAlignment(Qt::AlignCenter);
        sb1->addWidget(Panels[i], i == Panels.size() - 1 ? 1 : 0);
    }
    box->addWidget(sb1);
    Notes = new QPlainTextEdit(this);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setPlainText(FromGbk(formula::FunctionHelpText()));
    Notes->hide();

    // The highlighter uses the same function list that fills FuncList, so the coloured names and
    // the listed names come from one engine.
    Highlighter = new FormulaHighlighter(Memo1->document(), m_engine->Funclist());
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // Any edit clears an error mark left by ShowCompileError. The check keeps ordinary typing
        // from resetting the extra selections on every keystroke.
        if (!Memo1->extraSelections().isEmpty())
            MarkLine(*Memo1, 0);
        syncFromMemo();
    });
    connect(Memo1, &QPlainTextEdit::cursorPositionChanged, this, &TEditFunc1::showCaret);
    connect(Name, &QLineEdit::textChanged, this, &TEditFunc1::nameChanged);
    connect(Title, &QLineEdit::textChanged, this, &TEditFunc1::titleChanged);
    connect(drawk, &QCheckBox::clicked, this, &TEditFunc1::drawkClicked);
    connect(FlatGP3, &QPushButton::clicked, this, &TEditFunc1::UpperCase);
    connect(FlatGP4, &QPushButton::clicked, this, &TEditFunc1::Compile);
    connect(FlatGP2, &QPushButton::clicked, this, &TEditFunc1::Accept);
    connect(FlatGP1, &QPushButton::clicked, this, &QDialog::reject);
    connect(FuncList, &QListWidget::currentTextChanged, this, &TEditFunc1::ShowHelp);
    // A click on the name already selected shows its help again (a compile may have replaced it).
    connect(FuncList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ShowHelp(item->text()); });
}

void TEditFunc1::fillFunctionList()
{
    QStringList names;
    for (const std::string& name : m_engine->Funclist().Names())
        names.append(QString::fromStdString(name).toUpper());
    names.sort();
    FuncList->addItems(names);
}

void TEditFunc1::SetFormulaText(const std::string& formula)
{
    // Setting the text fires textChanged, which syncs the header fields; Memo2 loses any earlier
    // result or help.
    Memo1->setPlainText(LinesFromGbk(formula));
    Memo2->clear();
}

std::string TEditFunc1::FormulaText() const
{
    return LinesToGbk(Memo1->toPlainText());
}

void TEditFunc1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Brings the fields and the caret panels up to date each time the dialog opens, even when no
    // text was set.
    syncFromMemo();
    showCaret();
}

// The header lines lead: a TECHNAME or TECHTITLE line being typed shows in the fields as it stands
// (a ";" is dropped only when there), and what this puts into the fields is not written back.
void TEditFunc1::syncFromMemo()
{
    // Returns early while another handler is writing, so that handler's own edit does not come
    // back into the fields.
    if (m_syncing)
        return;
    m_syncing = true;
    // A DRAWK value containing TRUE, in any case, checks the box; any other value or no such line
    // unchecks it. setChecked does not emit clicked, so drawkClicked is not triggered from here.
    drawk->setChecked(PairValue(*Memo1, kDrawKey).toUpper().contains(QStringLiteral("TRUE")));
    const auto follow = [this](const QString& key, QLineEdit* field) {
        bool found = false;
        const QString value = WithoutSemicolon(PairValue(*Memo1, key, &found));
        // The comparison ignores case, so a memo value "ma" leaves a field reading "MA" alone. A
        // missing line leaves the field as it is.
        if (found && value.compare(field->text(), Qt::CaseInsensitive) != 0)
            field->setText(value);
    };
    follow(kNameKey, Name);
    follow(kTitleKey, Title);
    m_syncing = false;
}

void TEditFunc1::nameChanged()
{
    if (m_syncing)
        return;
    m_syncing = true;
    // Writes only when the memo's value differs without regard to case: typing "boll" gives the
    // line "TECHNAME:=BOLL;". The edit fires textChanged, which syncFromMemo ignores while
    // m_syncing is set.
    if (WithoutSemicolon(PairValue(*Memo1, kNameKey)).compare(Name->text(), Qt::CaseInsensitive) != 0)
        SetPairValue(*Memo1, kNameKey, Name->text().toUpper() + QLatin1Char(';'));
    m_syncing = false;
}

void TEditFunc1::titleChanged()
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (WithoutSemicolon(PairValue(*Memo1, kTitleKey)).compare(Title->text(), Qt::CaseInsensitive) != 0)
        SetPairValue(*Memo1, kTitleKey, Title->text().toUpper() + QLatin1Char(';'));
    m_syncing = false;
}

void TEditFunc1::drawkClicked()
{
    // Only a real change is written, as "TRUE;" or "FALSE;". The guard below keeps syncFromMemo
    // from re-reading the line mid-edit.
    const bool drawn = PairValue(*Memo1, kDrawKey).toUpper().contains(QStringLiteral("TRUE"));
    if (drawk->isChecked() == drawn)
        return;
    m_syncing = true;
    SetPairValue(*Memo1, kDrawKey, drawk->isChecked() ? QStringLiteral("TRUE;") : QStringLiteral("FALSE;"));
    m_syncing = false;
}

void TEditFunc1::showCaret()
{
    const QTextCursor cursor = Memo1->textCursor();
    // Line and column are both shown counting from 1.
    Panels[0]->setText(QString::number(cursor.blockNumber() + 1));
    Panels[1]->setText(QString::number(cursor.positionInBlock() + 1));
}

void TEditFunc1::UpperCase()
{
    // One cursor edit replacing the whole document makes a single undo step. Quoted texts and
    // comments are upper-cased as well.
    QTextCursor cursor(Memo1->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(Memo1->toPlainText().toUpper());
}

bool TEditFunc1::Compile()
{
    std::string error;
    // Tested with the VOL series included.
    if (TestCompile(FormulaText(), true, this, error)) {
        Memo2->setPlainText(text("TestPassed", "测试通过"));
        return true;
    }
    ShowCompileError(error);
    return false;
}

void TEditFunc1::ShowCompileError(const std::string& error)
{
    QString shown = text("CodeError", "代码错误");
    // Shows only the heading when the engine gave no error text.
    if (!error.empty())
        shown += QLatin1Char('\n') + FromGbk(error);
    Memo2->setPlainText(shown);
    // ErrorLineOf gives 0 when no line is named, which clears any earlier mark.
    MarkLine(*Memo1, ErrorLineOf(error));
}

void TEditFunc1::ShowHelp(const QString& name)
{
    Memo2->clear();
    QStringList lines;
    // Looked up by the list's upper-case name in code page 936; the returned lines are joined with
    // LF.
    for (const std::string& line : formula::FunctionHelpBlock(ToGbk(name)))
        lines.append(FromGbk(line));
    Memo2->setPlainText(lines.join(QLatin1Char('\n')));
}

// Blank lines between statements go; the last line stays even when blank.
void TEditFunc1::Accept()
{
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    // The loop runs backwards from the second-to-last line, so removals do not shift lines still
    // to be checked. "A:=1;\n\nB:=2;\n" splits into four lines and only the second goes, giving
    // "A:=1;\nB:=2;\n"; leading blank lines go too.
    for (qsizetype i = lines.size() - 2; i >= 0; --i)
        if (lines[i].trimmed().isEmpty())
            lines.removeAt(i);
    const QString kept = lines.join(QLatin1Char('\n'));
    // The text is rewritten only when something changed, so an unchanged text keeps its undo
    // history and caret.
    if (kept != Memo1->toPlainText()) {
        QTextCursor cursor(Memo1->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(kept);
    }
    accept();
}

} // namespace zepora::chart
