// The dividend dialog against a real dealer: its first query runs by itself, an empty answer leaves two
// empty rows, and dividends the dealer books appear with their sum. The menu entry follows the rate.
#include "account/AccountTestSupport.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/account/AccountDialogs.h"
#include "ui/account/TfrmAccountDV.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

using namespace zepora;
using test::Utf8;

namespace {

// Returns the texts of one grid row, with an empty string for any cell that has no item.
QStringList row(QTableWidget* grid, int r)
{
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return cells;
}

} // namespace

TEST(DividendDialog, listsTheDividendsTheDealerBooksWithTheirSum)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    ui::TfrmAccountDV dialog(s.dm.get());
    EXPECT_EQ(dialog.windowTitle(), Utf8("账户红利"));
    const QDate today = QDate::currentDate();
    // The default period runs from yesterday at 00:00:00 to today at 23:59:59.
    EXPECT_EQ(dialog.dtpStartDate->date(), today.addDays(-1));
    EXPECT_EQ(dialog.dtpEndDate->date(), today);
    EXPECT_EQ(dialog.dtpStartTime->time(), QTime(0, 0, 0));
    EXPECT_EQ(dialog.dtpEndTime->time(), QTime(23, 59, 59));
    QStringList titles;
    for (int c = 0; c < 4; ++c) titles << dialog.StringGrid1->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titles, (QStringList{QString(), Utf8("日期"), Utf8("金额"), Utf8("说明")}));
    EXPECT_EQ(dialog.StringGrid1->columnWidth(0), 22);
    EXPECT_EQ(dialog.StringGrid1->columnWidth(3), 270);

    // The first query runs by itself once the dialog is up: no dividends yet, a header and two empty rows.
    dialog.show();
    // The first query runs by itself once the dialog is shown, and the dividend label only gets
    // its text when that query is done, so the wait keys on the label.
    ASSERT_TRUE(test::waitFor([&] { return !dialog.Label3->text().isEmpty(); }, 5000));
    EXPECT_EQ(dialog.StringGrid1->rowCount(), 2);
    EXPECT_FALSE(dialog.StringGrid1->horizontalHeader()->isHidden());
    EXPECT_EQ(row(dialog.StringGrid1, 0), QStringList(4, QString()));
    EXPECT_EQ(dialog.Label3->text(), Utf8("红利收益： "));
    // This label shows the dealer's dividend rate and stays the same through every query below.
    EXPECT_EQ(dialog.Label4->text(), Utf8("收益率(日)：万分之1.5"));
    test::ShootAccountWindow(&dialog, "dividends-empty");

    // The dealer books a dividend of 12.5 with the note "test" for DEMO1.
    ASSERT_TRUE(s.dealer->command(QStringLiteral("fund DEMO1 DV 12.5 test")));
    dialog.AdvGlowButton1->click();
    EXPECT_TRUE(dialog.AdvGlowButton1->isEnabled());
    // One dividend still gives two rows: the dividend in row 0 and an empty row 1.
    ASSERT_EQ(dialog.StringGrid1->rowCount(), 2);
    const QStringList first = row(dialog.StringGrid1, 0);
    EXPECT_EQ(first[0], QStringLiteral("1"));
    // The date column holds today's date, a space and a time, 19 characters in all.
    EXPECT_TRUE(first[1].startsWith(today.toString(QStringLiteral("yyyy-MM-dd ")))) << first[1].toStdString();
    EXPECT_EQ(first[1].size(), 19);
    EXPECT_EQ(first.mid(2), (QStringList{QStringLiteral("12.50"), QStringLiteral("test")}));
    EXPECT_EQ(row(dialog.StringGrid1, 1), QStringList(4, QString()));
    EXPECT_EQ(dialog.Label3->text(), Utf8("红利收益： 12.50"));

    // Only dividends are listed, and the grid grows past two rows.
    for (const char* command : {"fund DEMO1 DP 100", "fund DEMO1 DV 7.25", "fund DEMO1 DV -0.5 修正"})
        ASSERT_TRUE(s.dealer->command(QString::fromUtf8(command))) << command;
    dialog.AdvGlowButton1->click();
    ASSERT_EQ(dialog.StringGrid1->rowCount(), 3);
    EXPECT_EQ(row(dialog.StringGrid1, 2).mid(2), (QStringList{QStringLiteral("-0.50"), Utf8("修正")}));
    EXPECT_EQ(dialog.Label3->text(), Utf8("红利收益： 19.25"));
    test::ShootAccountWindow(&dialog, "dividends");

    // A period without them empties the grid again.
    dialog.dtpStartDate->setDate(today.addDays(-30));
    dialog.dtpEndDate->setDate(today.addDays(-29));
    dialog.AdvGlowButton1->click();
    EXPECT_EQ(dialog.StringGrid1->rowCount(), 2);
    EXPECT_EQ(dialog.Label3->text(), Utf8("红利收益： "));
    // An empty answer is not an error, so no message box has appeared up to this point.
    EXPECT_TRUE(boxes.shown().empty());

    // A query that gets no answer clears what the last one showed and says so.
    dialog.dtpStartDate->setDate(today.addDays(-1));
    dialog.dtpEndDate->setDate(today);
    dialog.AdvGlowButton1->click();
    // The grid is filled with three rows again first, so the check after the dealer stops shows it
    // being emptied.
    ASSERT_EQ(dialog.StringGrid1->rowCount(), 3);
    s.dealer->stop();
    dialog.AdvGlowButton1->click();
    EXPECT_EQ(dialog.StringGrid1->rowCount(), 2);
    EXPECT_EQ(row(dialog.StringGrid1, 0), QStringList(4, QString()));
    EXPECT_EQ(dialog.Label3->text(), Utf8("红利收益： "));
    // The button is enabled again even though the query failed.
    EXPECT_TRUE(dialog.AdvGlowButton1->isEnabled());
    // The one failure shows exactly one message box, with the caption and text checked below.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, Utf8("信息"));
    EXPECT_EQ(boxes.lastText(), Utf8("红利查询失败, 请稍后再试."));
}

TEST(DividendDialog, theMenuEntryIsThereOnlyWhenTheDealerPaysDividends)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    auto& params = *s.dm->SysParams;
    model::TSYSParamItem* rate = nullptr;
    ASSERT_TRUE(params.FindParam("SYSBalancePF", rate));
    const struct {
        const char* value;
        int state;
        bool shown;
    } cases[] = {{"1.5", 1, true}, {" 2 ", 1, true}, {"-1", 1, true}, {"0", 1, false},
                 {"0.00", 1, false}, {"", 1, false}, {"abc", 1, false}, {"1.5", 0, false}};
    for (const auto& k : cases) {
        rate->ParamValue = k.value;
        rate->State = k.state;
        // Each case builds its own window and installs the dialogs, so visibility is checked
        // against the parameter as it is set for that case.
        ui::TfrmExplorer window(*s.dm);
        ui::InstallAccountDialogs(window, *s.dm);
        EXPECT_EQ(window.actAccountRpt3->isVisible(), k.shown) << k.value << " state " << k.state;
        EXPECT_EQ(ui::TfrmAccountDV::DividendsPaid(params), k.shown);
    }
    // Once the parameter no longer has the SYSBalancePF id, DividendsPaid finds no rate and
    // reports false.
    rate->ParamId = "Other";
    EXPECT_FALSE(ui::TfrmAccountDV::DividendsPaid(params));
}
