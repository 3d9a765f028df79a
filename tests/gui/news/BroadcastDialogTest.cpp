// The broadcast dialog: its navigation over the mail list, and the dealer's mails and broadcasts
// reaching it through the main window.
#include "core/Gbk.h"
#include "gui/support/GuiHarness.h"
#include "model/TMails.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/news/NewsInstall.h"
#include "ui/news/TfrmBroadcastDlg.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace zepora;
using ui::TfrmBroadcastDlg;

namespace {

// Wraps a UTF-8 literal as a QString for comparison with widget text.
QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Stores each field as GBK, which is how the mail list holds text. The dialog shows it as UTF-8,
// as the checks below expect.
void addMail(model::TMails& mails, const char* subject, const char* from, const char* content)
{
    model::TMailItem& m = *mails.Add();
    m.subject = core::Utf8ToGbk(subject);
    m.mailfrom = core::Utf8ToGbk(from);
    m.content = core::Utf8ToGbk(content);
}

// What the dialog shows: the mail index, the subject, and whether back (Button1) and forward
// (Button2) are enabled.
struct Shown {
    int index;
    QString subject;
    bool back, forward;
};

Shown shownBy(const TfrmBroadcastDlg& d)
{
    return {d.MailIndex, d.Edit1->text(), d.Button1->isEnabled(), d.Button2->isEnabled()};
}

} // namespace

TEST(BroadcastDialog, opensOnTheNewestMailAndStepsThroughTheList)
{
    // With 0 mails the index is -1 and both buttons are off. With 1 mail it opens on index 0 with
    // no navigation. With 3 it opens on index 2, with only back enabled.
    const struct {
        int mails;
        Shown opened;
    } cases[] = {
        {0, {-1, "", false, false}},
        {1, {0, "m1", false, false}},
        {3, {2, "m3", true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mails);
        model::TMails mails;
        for (int i = 1; i <= c.mails; ++i) {
            const std::string n = std::to_string(i);
            // The content mixes \r\n, a lone \r and \n, so the memo check below shows that each
            // becomes one line break.
            addMail(mails, ("m" + n).c_str(), "desk", ("line a" + n + "\r\nline b\rline c\nend").c_str());
        }
        // Constructing the dialog does not show it. Only ShowBroadcasts does.
        TfrmBroadcastDlg d(nullptr, &mails);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.windowTitle(), utf8("系统广播"));
        EXPECT_TRUE(d.Edit1->isReadOnly() && d.Edit2->isReadOnly() && d.Memo2->isReadOnly());
        d.ShowBroadcasts();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.isModal());
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const Shown s = shownBy(d);
        EXPECT_EQ(s.index, c.opened.index);
        EXPECT_EQ(s.subject, c.opened.subject);
        EXPECT_EQ(s.back, c.opened.back);
        EXPECT_EQ(s.forward, c.opened.forward);
        if (c.mails == 0) {
            EXPECT_EQ(d.Edit2->text(), "");
            EXPECT_EQ(d.Memo2->toPlainText(), "");
            continue;
        }
        EXPECT_EQ(d.Edit2->text(), "desk");
        // Every break style arrives as \n, and %1 is the number of the newest mail.
        EXPECT_EQ(d.Memo2->toPlainText(), QString("line a%1\nline b\nline c\nend").arg(c.mails));
        if (c.mails != 3) continue;

        // Two steps back from index 2 reach index 0, where back is disabled.
        d.Button1->click();
        d.Button1->click();
        EXPECT_EQ(d.MailIndex, 0);
        EXPECT_EQ(d.Edit1->text(), "m1");
        EXPECT_FALSE(d.Button1->isEnabled());
        EXPECT_TRUE(d.Button2->isEnabled());
        d.Button2->click();
        EXPECT_EQ(d.Edit1->text(), "m2");
        EXPECT_TRUE(d.Button1->isEnabled() && d.Button2->isEnabled());
        // An index off the list changes no text; the buttons follow the index.
        d.ShowMail(7);
        EXPECT_EQ(d.Edit1->text(), "m2");
        EXPECT_TRUE(d.Button1->isEnabled());
        EXPECT_FALSE(d.Button2->isEnabled());
        // 退出 hides it; it keeps its place until the next opening jumps to the newest.
        d.MailIndex = 1;
        d.Button3->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.MailIndex, 1);
        d.ShowBroadcasts();
        EXPECT_EQ(d.MailIndex, 2);
        EXPECT_EQ(d.Edit1->text(), "m3");
    }
}

TEST(BroadcastDialog, theDealersMailAndBroadcastOpenItOnTheNewestEntry)
{
    // Needs a signed-in session with a dealer. The test is skipped when that cannot start.
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ui::TfrmExplorer w(*s.dm);
    // Installing the news hooks creates the dialog as a child of the window.
    ui::InstallNews(w.Hooks, *s.dm, &w);
    auto* d = w.findChild<TfrmBroadcastDlg*>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isVisible()); // made hidden with the window
    w.IdleTimerTimer();           // the push start

    // Taken before the dealer's mail, so the increase can be checked.
    const int before = s.dm->Mails->Count();
    // The dealer's mail command separates the subject and the body with |.
    ASSERT_TRUE(s.dealer->command(utf8("mail 交易时间调整|周五提前一小时收市")));
    // Polls until this particular subject shows, so an older mail on screen does not satisfy the
    // wait.
    ASSERT_TRUE(test::waitFor([&] { return d->isVisible() && d->Edit1->text() == utf8("交易时间调整"); }));
    // It opens on the last entry in the list, so forward is disabled.
    EXPECT_EQ(d->MailIndex, s.dm->Mails->Count() - 1);
    EXPECT_GT(s.dm->Mails->Count(), before);
    EXPECT_EQ(d->Memo2->toPlainText(), utf8("周五提前一小时收市"));
    EXPECT_FALSE(d->Button2->isEnabled());

    // Stepping back and closing leaves the dialog on an older entry. The broadcast must still
    // bring it to the newest.
    d->Button1->click();
    d->close();
    ASSERT_TRUE(s.dealer->command(utf8("broadcast 行情提示: 请注意风险")));
    // A broadcast shows under the fixed subject, the same string as the window title.
    ASSERT_TRUE(test::waitFor([&] { return d->isVisible() && d->Edit1->text() == utf8("系统广播"); }));
    EXPECT_EQ(d->MailIndex, s.dm->Mails->Count() - 1);
    EXPECT_EQ(d->Memo2->toPlainText(), utf8("行情提示: 请注意风险"));
    // Back is enabled because the earlier mail sits before the broadcast.
    EXPECT_TRUE(d->Button1->isEnabled());
    EXPECT_FALSE(d->Button2->isEnabled());

    // 系统信息 opens it whatever the list holds.
    d->close();
    // The action shows the dialog even without a new entry.
    w.actSysMessages->trigger();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Edit1->text(), utf8("系统广播"));
}
