// The account information dialog: the formats of its figures and figures that follow the account while
// ticks flow.
#include "account/AccountTestSupport.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/account/TfrmAccountDlgX.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace zepora;

TEST(AccountInfoDialog, showsTheFiguresInTheirFormatsAndFollowsTheAccount)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ui::TfrmExplorer window(*s.dm);
    window.IdleTimerTimer(); // ticks flow to the observers
    auto& c = *s.dm->Customer;
    // The name carries markup, and the table below expects it shown exactly as typed.
    c.FirstName = "<i>Li</i>";
    // A zero commission is shown as an empty field, while the zero margin figures below are shown
    // as "0.00".
    c.Comm = 0;
    c.Prms = -1234.5;
    // Figures get two decimals with thousands grouping: 12.3456 shows as "12.35", 1234567.891 as
    // "1,234,567.89", and -1234.5 as "-1,234.50".
    c.MTMpl = 12.3456;
    c.OpenTrades = 3;
    c.Balance = 1234567.891;
    c.usedMrg = 0;
    c.MC = 0;
    ui::TfrmAccountDlgX dialog(s.dm.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), test::Utf8("账户信息"));
    const struct {
        QLineEdit* edit;
        const char* text;
    } shown[] = {
        {dialog.edtAccount, "DEMO1"},   {dialog.edtName, "<i>Li</i>"},   {dialog.edtComm, ""},
        {dialog.edtPrm, "-1,234.50"},   {dialog.edtMt, "12.35"},         {dialog.edtTrades, "3"},
        {dialog.edtBalance, "1,234,567.89"}, {dialog.edtusedMrg, "0.00"}, {dialog.edtMC, "0.00"},
    };
    for (const auto& k : shown) {
        EXPECT_TRUE(k.edit->isReadOnly());
        EXPECT_EQ(k.edit->text(), QString::fromUtf8(k.text)) << k.edit->objectName().toStdString();
    }
    test::ShootAccountWindow(&dialog, "account-info");

    c.Balance = 2500;
    // The new balance only reaches the field through the tick flow started above, so the check
    // polls for up to five seconds.
    EXPECT_TRUE(test::waitFor([&] { return dialog.edtBalance->text() == QStringLiteral("2,500.00"); }, 5000));
    // After accept() the balance changes again; the field must still show 2,500.00 after a 300 ms
    // wait.
    dialog.accept();
    c.Balance = 3000;
    test::waitFor([] { return false; }, 300);
    EXPECT_EQ(dialog.edtBalance->text(), QStringLiteral("2,500.00")); // a closed dialog hears no ticks
}
