// The indicator text dialog, the notes dialog and the configuration dialog on a working copy.
#include "chart/editors/TNotes.h"
#include "chart/editors/TfrmIndContent.h"
#include "chart/editors/TfrmIndicatorsCfg.h"
#include "core/Gbk.h"
#include "formula/library/TIndicators.h"
#include "gui/editors/EditorHarness.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace zepora;
using chart::TfrmIndicatorsCfg;

namespace {

// Wraps a UTF-8 literal as a QString, so expectations compare against the text the widgets show.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Converts a UTF-8 literal to the GBK bytes the indicator library keeps. Library fields and texts
// are compared in GBK, and widget texts as QString.
std::string g(const char* s)
{
    return core::Utf8ToGbk(s);
}

// Two indicators; MACD's first parameter has a title of its own.
formula::TIndicators smallLibrary()
{
    formula::TIndicators lib;
    // MACD gets two INPUT parameters, SHORT (range 2 to 200, value 12) and LONG (value 26), and a
    // trailing star line that the configuration dialog shows as the remark. MA gets one parameter,
    // N, with value 5.
    lib.Add("MACD", g("TECHTITLE:=平滑异同平均线;\r\nTECHGROUP:=趋向类指标;\r\nTECHWIN:=1;\r\n"
                      "SHORT:=INPUT(2,200,12,12);\r\nLONG:=INPUT(2,200,26,26);\r\n"
                      "DIF:EMA(C,SHORT)-EMA(C,LONG);\r\n*MACD 用法\r\n"));
    // Giving SHORT a title that differs from its name lets the tests tell the title column apart
    // from the name.
    lib[0].Parameters[0].STitle = g("短周期");
    lib.Add("MA", g("TECHTITLE:=均线;\r\nTECHGROUP:=常用指标;\r\nTECHWIN:=0;\r\nN:=INPUT(1,250,5,5);\r\nMA1:MA(C,N);\r\n"));
    return lib;
}

QString cellText(QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    // A cell with no item reads as an empty string, so an empty grid row compares as "" without a
    // null dereference.
    return item ? item->text() : QString();
}

// Fixture that pairs a fresh library with the configuration dialog prepared on it. Tests compare
// lib with d.Working() to see that edits stay in the dialog's copy.
struct Cfg {
    explicit Cfg(bool editable = true)
        : lib(smallLibrary())
    {
        // All three members, prompts included, are built before this body runs, so any prompt
        // raised while preparing is recorded. With editable false, Add and Delete are hidden and
        // the title cells are locked.
        d.Prepare(lib, editable);
        d.show();
    }
    formula::TIndicators lib;
    TfrmIndicatorsCfg d;
    test::EditorPrompts prompts;
};

} // namespace

TEST(IndicatorText, compileAnswersInANoticeWithoutVolumeAndOkReplacesTheText)
{
    // Created first, so the notices raised by Compile are collected in prompts.messages.
    test::EditorPrompts prompts;
    chart::TfrmIndContent d;
    d.SetText(g("X:MA(C,2);"));
    // A valid text yields exactly one notice, the first message checked below.
    EXPECT_TRUE(d.Compile());
    d.SetText(g("A:=C;\r\nX:VOL+1;"));
    EXPECT_FALSE(d.Compile());
    // The run's own message about the line comes first, then the verdict.
    ASSERT_EQ(prompts.messages.size(), 3);
    EXPECT_EQ(prompts.messages.value(0), u("编译通过"));
    EXPECT_TRUE(prompts.messages.value(1).contains(u("第2行发现错误:X:VOL+1")))
        << prompts.messages.value(1).toStdString();
    EXPECT_TRUE(prompts.messages.value(2).startsWith(u("代码错误"))) << prompts.messages.value(2).toStdString();

    // Runs the modal Execute twice. OK must write the edited text back into text, and Cancel must
    // leave it as it was.
    for (const bool ok : {true, false}) {
        std::string text = g("A:=C;");
        test::WhenModal<chart::TfrmIndContent>([ok](chart::TfrmIndContent& shown) {
            EXPECT_EQ(shown.windowTitle(), u("MACD"));
            shown.mmConent->setPlainText(u("B:=O;\n*说明"));
            (ok ? shown.btnOK : shown.btnCancel)->click();
        });
        chart::TfrmIndContent dialog;
        EXPECT_EQ(dialog.Execute(u("MACD"), text), ok);
        // The memo's \n comes back as \r\n and in GBK, which is the form the library texts use.
        EXPECT_EQ(text, ok ? g("B:=O;\r\n*说明") : g("A:=C;"));
    }
}

TEST(IndicatorNotes, clearEmptiesAndTheButtonsCloseWithTheirResults)
{
    // Uses a fresh dialog for each button. Clear must empty the memo before Save or Close ends the
    // dialog.
    for (const bool save : {true, false}) {
        chart::TNotes d;
        d.Memo1->setPlainText(u("用法"));
        d.show();
        d.btnClear->click();
        EXPECT_TRUE(d.Memo1->toPlainText().isEmpty());
        (save ? d.btnSave : d.btnClose)->click();
        // result() is what tells Save and Close apart for a caller.
        EXPECT_EQ(d.result(), save ? chart::TNotes::kSaved : chart::TNotes::kClosed);
        EXPECT_EQ(d.windowTitle(), u("指标用法"));
    }
}

TEST(IndicatorsCfg, fillsTheGridsAndShowsTheSelectedIndicator)
{
    // Built non-editable, so the second half can check the locks.
    Cfg c(false);
    EXPECT_EQ(c.d.grdInds->rowCount(), 2);
    // Column 2 of the indicator grid holds the group. Row 1 is MA.
    EXPECT_EQ(cellText(c.d.grdInds, 1, 2), u("常用指标"));
    // The title joins the name and TECHTITLE with " - ", and it follows the selected row, which
    // starts at row 0.
    EXPECT_EQ(c.d.windowTitle(), u("MACD - 平滑异同平均线"));
    // Column 0 of the parameter grid shows the title set in smallLibrary, not the name SHORT.
    // Column 1 holds the value.
    EXPECT_EQ(cellText(c.d.grdParms, 0, 0), u("短周期"));
    EXPECT_EQ(cellText(c.d.grdParms, 1, 1), u("26"));
    // Only MACD's star line reaches the remark, with its \r\n turned into \n.
    EXPECT_EQ(c.d.mmRemark->toPlainText(), u("*MACD 用法\n"));
    // Selecting MA refills the parameter grid with its single row, whose value is 5.
    c.d.SelectRow(1);
    EXPECT_EQ(c.d.windowTitle(), u("MA - 均线"));
    EXPECT_EQ(c.d.grdParms->rowCount(), 1);
    EXPECT_EQ(cellText(c.d.grdParms, 0, 1), u("5"));
    // Not editable: no adding or deleting, titles and texts stay.
    EXPECT_FALSE(c.d.btnAdd->isVisible());
    EXPECT_FALSE(c.d.btnDelete->isVisible());
    EXPECT_FALSE(c.d.grdInds->item(0, 1)->flags() & Qt::ItemIsEditable);
    // With editing off, both calls return false and the working copy keeps its two indicators.
    EXPECT_FALSE(c.d.AddIndicator());
    EXPECT_FALSE(c.d.EditText(0));
    EXPECT_EQ(c.d.Working().Count(), 2);
}

TEST(IndicatorsCfg, cellEditsGoToTheWorkingCopyOnly)
{
    Cfg c;
    EXPECT_TRUE(c.d.btnAdd->isVisible());
    EXPECT_FALSE(c.d.grdInds->item(0, 0)->flags() & Qt::ItemIsEditable); // names change through the text
    // Setting the item's text triggers the grid's change handling, which copies the value into
    // Working() as GBK.
    c.d.grdInds->item(0, 1)->setText(u("新标题"));
    c.d.grdInds->item(0, 2)->setText(u("其他指标"));
    EXPECT_EQ(c.d.Working()[0].STitle, g("新标题"));
    EXPECT_EQ(c.d.Working()[0].GroupName, g("其他指标"));
    EXPECT_EQ(c.d.windowTitle(), u("MACD - 新标题"));
    // The library the dialog was prepared on still has the old title.
    EXPECT_EQ(c.lib[0].STitle, g("平滑异同平均线"));
}

// Only integers within the parameter's range are taken; a refused value is told and the cell reverts.
// The first row's title differs from its name, and the edit still reaches that parameter.
TEST(IndicatorsCfg, parameterValuesAreIntegersWithinTheRange)
{
    Cfg c;
    // " 2 " is trimmed and taken as 2. 200 is the upper bound and is taken. "abc", 1, 201, "12.5"
    // and "" are each refused with one message, and the cell reverts to the last value taken, 200.
    const struct {
        const char* typed;
        const char* kept;
        bool refused;
    } cases[] = {{"30", "30", false}, {" 2 ", "2", false}, {"200", "200", false}, {"abc", "200", true},
                 {"1", "200", true},  {"201", "200", true}, {"12.5", "200", true}, {"", "200", true}};
    for (const auto& k : cases) {
        // Cleared on every round, so the count covers only that round's messages.
        c.prompts.messages.clear();
        c.d.grdParms->item(0, 1)->setText(u(k.typed));
        EXPECT_EQ(c.d.Working()[0].Parameters[0].Value, k.kept) << k.typed;
        EXPECT_EQ(cellText(c.d.grdParms, 0, 1), u(k.kept)) << k.typed;
        EXPECT_EQ(c.prompts.messages.size(), k.refused ? 1 : 0) << k.typed;
    }
    // The message names the parameter SHORT, not its title, and quotes its INPUT range.
    EXPECT_EQ(c.prompts.messages.value(0), u("参数 SHORT 的值必须是 2 到 200 之间的整数."));
    // Only the edited parameter changes. LONG keeps 26, and the library keeps 12.
    EXPECT_EQ(c.d.Working()[0].Parameters[1].Value, "26");
    EXPECT_EQ(c.lib[0].Parameters[0].Value, "12");
}

TEST(IndicatorsCfg, addRefusesEmptyAndDuplicateNames)
{
    Cfg c;
    // Each case queues one answer for the name prompt. nullopt cancels the prompt, which adds
    // nothing and shows no message. "macd" is refused as already existing, so the check ignores
    // case. " KDJ " is trimmed before it is added.
    const struct {
        std::optional<QString> answer;
        bool added;
        const char* message;
    } cases[] = {
        {std::nullopt, false, nullptr},
        {u("  "), false, "指标名称不能为空."},
        {u("macd"), false, "指标名称已经存在: macd"},
        {u(" KDJ "), true, nullptr},
    };
    for (const auto& k : cases) {
        c.prompts.messages.clear();
        c.prompts.inputs.push_back(k.answer);
        EXPECT_EQ(c.d.AddIndicator(), k.added);
        EXPECT_EQ(c.prompts.messages, k.message ? QStringList{u(k.message)} : QStringList{});
    }
    // Only KDJ was added. It lands at the end, becomes the current row, and its title is empty
    // after " - ".
    ASSERT_EQ(c.d.Working().Count(), 3);
    EXPECT_EQ(c.d.Working()[2].SName, "KDJ");
    EXPECT_EQ(c.d.grdInds->rowCount(), 3);
    EXPECT_EQ(cellText(c.d.grdInds, 2, 0), u("KDJ"));
    EXPECT_EQ(c.d.grdInds->currentRow(), 2);
    EXPECT_EQ(c.d.windowTitle(), u("KDJ - "));
}

TEST(IndicatorsCfg, deletingAsksAndTheLastDeletionLeavesOneEmptyRow)
{
    Cfg c;
    // Answers to the three confirmations, in order: decline, then confirm twice.
    c.prompts.answers = {false, true, true};
    // Declining returns false and deletes nothing. The question is still recorded as a message.
    EXPECT_FALSE(c.d.DeleteIndicator());
    EXPECT_EQ(c.prompts.messages.value(0), u("是否确定要删除该指标？"));
    EXPECT_TRUE(c.d.DeleteIndicator());
    // After MACD is deleted, MA moves up to row 0.
    EXPECT_EQ(cellText(c.d.grdInds, 0, 0), u("MA"));
    EXPECT_TRUE(c.d.DeleteIndicator());
    EXPECT_EQ(c.d.Working().Count(), 0);
    // With the working copy empty, the grid keeps one blank row and the window title is empty.
    EXPECT_EQ(c.d.grdInds->rowCount(), 1);
    EXPECT_EQ(cellText(c.d.grdInds, 0, 0), QString());
    EXPECT_EQ(c.d.windowTitle(), QString());
    EXPECT_FALSE(c.d.DeleteIndicator()); // nothing selected to delete
}

// A new name given in the text shows in the name cell; an empty or taken one, or a parameter value the
// formula cannot run, sends the text back to the dialog.
TEST(IndicatorsCfg, aWholeTextEditRefreshesTheRowAndRefusesBadNamesAndValues)
{
    Cfg c;
    // The four texts are submitted in turn. Each refusal reopens the dialog showing the text as it
    // was typed.
    const char* texts[] = {
        "TECHNAME:=MA;\nX:C;",                      // taken (by another indicator)
        "TECHNAME:=;\nX:C;",                        // empty
        "TECHNAME:=MACD2;\nN:=INPUT(1,100,20,abc);\nX:C;", // not a number
        "TECHNAME:=MACD2;\nTECHTITLE:=新;\nTECHGROUP:=能量类指标;\nN:=INPUT(1,100,20,26);\nX:C;",
    };
    // shown counts the openings so far. It picks the next text to type and the previous text to
    // expect.
    int shown = 0;
    std::function<void()> next = [&] {
        test::WhenModal<chart::TfrmIndContent>([&](chart::TfrmIndContent& d) {
            EXPECT_EQ(d.windowTitle(), u("MACD"));
            if (shown > 0) { // back as the user left it
                EXPECT_EQ(d.mmConent->toPlainText(), u(texts[shown - 1]));
            }
            // next() is called before btnOK is clicked, so the handler for the reopened dialog is
            // already registered when a refusal opens it again from inside this click.
            d.mmConent->setPlainText(u(texts[shown++]));
            // No handler is queued after the fourth text, which is accepted and lets EditText
            // return true.
            if (shown < 4)
                next();
            d.btnOK->click();
        });
    };
    next();
    EXPECT_TRUE(c.d.EditText(0));
    EXPECT_EQ(shown, 4);
    // One message for each refused text, in order: the taken name, the empty name, and N's value
    // "abc".
    EXPECT_EQ(c.prompts.messages,
              (QStringList{u("指标名称已经存在: MA"), u("指标名称不能为空."), u("参数 N 的值必须是 1 到 100 之间的整数.")}));
    EXPECT_EQ(cellText(c.d.grdInds, 0, 0), u("MACD2"));
    EXPECT_EQ(cellText(c.d.grdInds, 0, 2), u("能量类指标"));
    EXPECT_EQ(c.d.windowTitle(), u("MACD2 - 新"));
    // The accepted text has one parameter, N, with value 26.
    EXPECT_EQ(cellText(c.d.grdParms, 0, 1), u("26"));
    EXPECT_EQ(c.d.Working().IndexOf("MACD2"), 0);
    // The rename reaches only the working copy. The library keeps MACD.
    EXPECT_EQ(c.lib[0].SName, "MACD");
}

TEST(IndicatorsCfg, cancelLeavesTheLibraryByteIdenticalAndOkTakesTheWorkingCopy)
{
    // Runs Cancel first, then OK, each on a fresh copy of the library.
    for (const bool ok : {false, true}) {
        formula::TIndicators lib = smallLibrary();
        // The XML taken before the run lets the Cancel case be checked byte for byte.
        const std::string before = lib.ToXml();
        test::EditorPrompts prompts;
        // Queues one confirmation for the delete and one name for the add.
        prompts.answers = {true};
        prompts.inputs = {u("NEW")};
        // The handler edits MACD's title and SHORT, appends NEW as row 2, then selects row 1 (MA)
        // and deletes it. OK therefore leaves the edited MACD followed by NEW.
        test::WhenModal<TfrmIndicatorsCfg>([ok](TfrmIndicatorsCfg& d) {
            d.grdInds->item(0, 1)->setText(u("改"));
            d.grdParms->item(0, 1)->setText(u("13"));
            d.AddIndicator();
            d.SelectRow(1);
            d.DeleteIndicator();
            (ok ? d.btnOK : d.btnCancel)->click();
        });
        TfrmIndicatorsCfg d;
        EXPECT_EQ(d.Execute(lib, true), ok);
        if (!ok) {
            EXPECT_EQ(lib.ToXml(), before);
            continue;
        }
        // Two indicators remain: the edited MACD and NEW, which moved up after MA was deleted.
        ASSERT_EQ(lib.Count(), 2);
        EXPECT_EQ(lib[0].STitle, g("改"));
        EXPECT_EQ(lib[0].Parameters[0].Value, "13");
        EXPECT_EQ(lib[1].SName, "NEW");
    }
}
