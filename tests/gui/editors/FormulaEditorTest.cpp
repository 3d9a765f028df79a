// The formula editor: header lines and fields in step while typing, the test compile and its error
// line, the function list and help, upper case and what OK leaves.
#include "chart/editors/FormulaHighlighter.h"
#include "chart/editors/TEditFunc1.h"
#include "core/Gbk.h"
#include "gui/editors/EditorHarness.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

using namespace zepora;
using chart::TEditFunc1;

namespace {

// Turns a UTF-8 literal into a QString, for the Chinese expected texts.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A shown editor holding a formula, the caret at its end.
struct Editor {
    // The formula goes in through core::Utf8ToGbk, the form SetFormulaText takes. The editor is
    // shown and focused with the caret at the end, so QTest key clicks append to the text.
    explicit Editor(const char* formula = "")
    {
        e.SetFormulaText(core::Utf8ToGbk(formula));
        e.show();
        e.Memo1->moveCursor(QTextCursor::End);
        e.Memo1->setFocus();
    }
    QString memo() const { return e.Memo1->toPlainText(); }
    TEditFunc1 e;
};

} // namespace

TEST(FormulaEditor, listsEveryFunctionTableNameUpperCaseAndSorted)
{
    Editor ed;
    QStringList names;
    for (int i = 0; i < ed.e.FuncList->count(); ++i)
        names.append(ed.e.FuncList->item(i)->text());
    // 113 names in sorted order, covering functions, header words such as TECHNAME and data names
    // such as CLOSE.
    EXPECT_EQ(names.size(), 113);
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    for (const char* name : {"INPUT", "MA", "CLOSE", "DRAWK", "TECHNAME", "LAST"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
}

// Typing a header line shows it in the field as it stands and never rewrites the line.
TEST(FormulaEditor, typingATechnameLineKeepsEveryCharacter)
{
    Editor ed("A:=C;\n");
    QTest::keyClicks(ed.e.Memo1, "TECHNAME:=M");
    EXPECT_EQ(ed.memo(), u("A:=C;\nTECHNAME:=M"));
    // The Name field follows the partly typed line after each keystroke, while the memo keeps
    // exactly what was typed.
    EXPECT_EQ(ed.e.Name->text(), u("M"));
    QTest::keyClicks(ed.e.Memo1, "ACD");
    EXPECT_EQ(ed.e.Name->text(), u("MACD"));
    QTest::keyClicks(ed.e.Memo1, ";");
    QTest::keyClick(ed.e.Memo1, Qt::Key_Return);
    QTest::keyClicks(ed.e.Memo1, "TECHTITLE:=abc");
    EXPECT_EQ(ed.memo(), u("A:=C;\nTECHNAME:=MACD;\nTECHTITLE:=abc"));
    // Typing a TECHTITLE line leaves Name at MACD and fills Title.
    EXPECT_EQ(ed.e.Name->text(), u("MACD"));
    EXPECT_EQ(ed.e.Title->text(), u("abc"));
    // Backspace through the value: each state shows as typed.
    QTest::keyClick(ed.e.Memo1, Qt::Key_Backspace);
    EXPECT_EQ(ed.e.Title->text(), u("ab"));
    EXPECT_TRUE(ed.memo().endsWith(u("TECHTITLE:=ab")));
}

TEST(FormulaEditor, typingTheFieldsWritesTheHeaderLines)
{
    Editor ed;
    QTest::keyClicks(ed.e.Name, "MACD");
    EXPECT_EQ(ed.memo(), u("TECHNAME:=MACD;"));
    QTest::keyClicks(ed.e.Title, "macd line");
    // Each field adds its own header line, on a line of its own, with the value in upper case.
    EXPECT_EQ(ed.memo(), u("TECHNAME:=MACD;\nTECHTITLE:=MACD LINE;"));
    // A field that differs only in case from its line leaves the line alone.
    ed.e.Name->setText(u("macd"));
    EXPECT_EQ(ed.memo(), u("TECHNAME:=MACD;\nTECHTITLE:=MACD LINE;"));

    Editor existing("TECHNAME:=KDJ;\nK:C;");
    EXPECT_EQ(existing.e.Name->text(), u("KDJ"));
    // An existing header line is rewritten in place, and the lines after it stay.
    existing.e.Name->setText(u("KD"));
    EXPECT_EQ(existing.memo(), u("TECHNAME:=KD;\nK:C;"));
}

TEST(FormulaEditor, drawkFollowsTheDrawkLineAndWritesIt)
{
    const struct {
        const char* formula;
        bool checked;
    } cases[] = {{"DRAWK:=FALSE;\nX:C;", false}, {"DRAWK:=true;\nX:C;", true}, {"X:C;", false}};
    for (const auto& c : cases) {
        Editor ed(c.formula);
        EXPECT_EQ(ed.e.drawk->isChecked(), c.checked) << c.formula;
    }
    Editor ed("X:C;");
    ed.e.drawk->click();
    // The first click appends the line after the last one; the second click rewrites that line
    // instead of adding another.
    EXPECT_EQ(ed.memo(), u("X:C;\nDRAWK:=TRUE;"));
    ed.e.drawk->click();
    EXPECT_EQ(ed.memo(), u("X:C;\nDRAWK:=FALSE;"));
}

TEST(FormulaEditor, statusBarShowsTheCaretLineAndColumnFromOne)
{
    Editor ed("A:=C;\nB:=O;\nMA5:MA(C,5);");
    QTextCursor cursor(ed.e.Memo1->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
    ed.e.Memo1->setTextCursor(cursor);
    EXPECT_EQ(ed.e.Panels[0]->text(), u("3"));
    EXPECT_EQ(ed.e.Panels[1]->text(), u("5"));
    EXPECT_EQ(ed.e.Panels[0]->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

TEST(FormulaEditor, compilePassesWithVolumeAndPutsTheCaretOnAFailingLine)
{
    test::EditorPrompts prompts;
    Editor ed("TECHNAME:=T;\nV1:VOL+1;\nX:MA(C,2);");
    EXPECT_TRUE(ed.e.Compile());
    EXPECT_EQ(ed.e.Memo2->toPlainText(), u("测试通过"));

    // Each case gives the failing line counted from one and the error text shown under the first
    // line of Memo2. It also says whether the compiler shows the error as a message as well.
    const struct {
        const char* formula;
        int line;
        const char* error;
        bool shown; // the compiler shows it itself
    } cases[] = {
        {"A:=C;\nB:=O;\nX:=(C+O;\nY:C;", 3, "第 3 行:括号不配匹", false},
        {"A:=C;\nY:NOSUCH(C);", 2, "第2行 函数:NOSUCH 尚不支持!", true},
        {"A:=C+O-;", 1, "第 1 行:运算符不配匹!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        prompts.messages.clear();
        Editor bad(c.formula);
        EXPECT_FALSE(bad.e.Compile());
        EXPECT_EQ(bad.e.Memo2->toPlainText(), u("代码错误\n") + u(c.error));
        // The caret goes to the start of the failing line, the status panel shows that line, and
        // one extra selection marks it.
        EXPECT_EQ(bad.e.Memo1->textCursor().blockNumber() + 1, c.line);
        EXPECT_EQ(bad.e.Memo1->textCursor().positionInBlock(), 0);
        EXPECT_EQ(bad.e.Panels[0]->text(), QString::number(c.line));
        EXPECT_EQ(bad.e.Memo1->extraSelections().size(), 1);
        EXPECT_EQ(prompts.messages, c.shown ? QStringList{u(c.error)} : QStringList{});
        // The mark goes with the next change.
        QTest::keyClicks(bad.e.Memo1, " ");
        EXPECT_TRUE(bad.e.Memo1->extraSelections().isEmpty());
    }
}

TEST(FormulaEditor, aFunctionShowsItsHelpBlock)
{
    Editor ed;
    const auto items = ed.e.FuncList->findItems(u("MOD"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ed.e.FuncList->setCurrentItem(items.front());
    const QStringList lines = ed.e.Memo2->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.front().startsWith(u("MOD 取余数"))) << lines.front().toStdString();
    // The help block has no empty lines.
    EXPECT_FALSE(lines.contains(QString()));

    ed.e.ShowHelp(u("INPUT"));
    const QStringList input = ed.e.Memo2->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(input.front(), u("INPUT 可调节输入参数"));
    EXPECT_EQ(input.back(), u("DRAWK:=TRUE"));
    // INPUT's block is 14 lines long and ends with the DRAWK line.
    EXPECT_EQ(input.size(), 14);
    // The reserved name of a data series has no block: the help is empty.
    ed.e.ShowHelp(u("CLOSE"));
    EXPECT_EQ(ed.e.Memo2->toPlainText(), QString());
    // A click on the name still selected brings its help back.
    ed.e.FuncList->scrollToItem(items.front());
    const QRect mod = ed.e.FuncList->visualItemRect(items.front());
    QTest::mouseClick(ed.e.FuncList->viewport(), Qt::LeftButton, {}, mod.center());
    EXPECT_TRUE(ed.e.Memo2->toPlainText().startsWith(u("MOD 取余数")));
}

TEST(FormulaEditor, upperCaseAndOkRemovingBlankLinesButTheLast)
{
    Editor ed("a:=c;\n\n   \nb:ma(c,5),colorred;\n'中文';\n");
    // UpperCase keeps every line, blank or not, and keeps the trailing line break.
    ed.e.UpperCase();
    EXPECT_EQ(ed.memo(), u("A:=C;\n\n   \nB:MA(C,5),COLORRED;\n'中文';\n"));
    // Accept drops blank and whitespace-only lines, joins the rest with CRLF and keeps the final
    // line break.
    ed.e.Accept();
    EXPECT_EQ(ed.e.result(), QDialog::Accepted);
    EXPECT_EQ(ed.e.FormulaText(), core::Utf8ToGbk("A:=C;\r\nB:MA(C,5),COLORRED;\r\n'中文';\r\n"));
}

TEST(FormulaEditor, highlighterColoursTheKindsOfWords)
{
    Editor ed;
    const chart::FormulaHighlighter& h = *ed.e.Highlighter;
    const QString line = u("MA5:MA(CLOSE,5.5)+VOL,COLORRED; 'x1'");
    const struct {
        int at;
        const char* kind;
    } cases[] = {{0, ""}, {4, "function"}, {7, "data"}, {13, "number"}, {19, "data"}, {32, "text"}, {34, "text"}};
    for (const auto& c : cases)
        EXPECT_EQ(h.KindAt(line, c.at), QString::fromLatin1(c.kind)) << c.at;
    // After a line's leading star, even the MA at position 8 counts as comment.
    EXPECT_EQ(h.KindAt(u("  * 用法: MA(C,5)"), 8), u("comment"));
}
