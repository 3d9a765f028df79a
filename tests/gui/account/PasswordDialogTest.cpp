// The password change against a real dealer: the checks made before anything is sent, the dealer's
// refusal, and a change after which both a new sign-in and the re-login of a reconnection succeed.
#include "account/AccountTestSupport.h"
#include "core/PasswordDigest.h"
#include "gui/support/GuiHarness.h"
#include "net/TIPClientTrading.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/account/TfrmAccountPwd.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>

using namespace zepora;
using test::Utf8;

namespace {

bool red(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// Whether anything went out on the trading link while `act` ran (and shortly after).
bool sendsAFrame(session::TAppDM& dm, const std::function<void()>& act)
{
    auto* socket = dm.Trading->Link().findChild<QTcpSocket*>();
    if (!socket) return false;
    QSignalSpy written(socket, &QIODevice::bytesWritten);
    act();
    test::waitFor([&] { return written.count() > 0; }, 300);
    return written.count() > 0;
}

} // namespace

TEST(PasswordDialog, checksBeforeSendingThenTheNewPasswordSignsInAndSurvivesAReconnection)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    s.dm->Trading->Link().setKeepAliveInterval(60000); // no keep-alive in the byte count
    ui::TfrmAccountPwd dialog(s.dm.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), Utf8("设置密码"));
    EXPECT_EQ(dialog.Edit2->echoMode(), QLineEdit::Password);

    // Blanks around a password do not count; letter case counts between new and confirmation, not in the
    // old password (the digest is taken of the upper-cased text).
    const struct {
        const char *old, *fresh, *confirm;
        bool oldRed, newRed;
    } refused[] = {
        {"demo2", "abc123", "abc123", true, false},
        {"", "abc123", "abc123", true, false},
        {" DEMO1 ", "", "", false, true},
        {"demo1", "   ", "   ", false, true},
        {"demo1", "abc123", "ABC123", false, true},
        {"demo1", "abc123", "abc1234", false, true},
    };
    for (const auto& k : refused) {
        SCOPED_TRACE(std::string(k.old) + "/" + k.fresh + "/" + k.confirm);
        dialog.Edit1->setText(QString::fromUtf8(k.old));
        dialog.Edit2->setText(QString::fromUtf8(k.fresh));
        dialog.Edit3->setText(QString::fromUtf8(k.confirm));
        EXPECT_FALSE(sendsAFrame(*s.dm, [&] { dialog.btnOk2->click(); }));
        EXPECT_EQ(red(dialog.Label1), k.oldRed);
        EXPECT_EQ(red(dialog.Label2), k.newRed);
        EXPECT_EQ(red(dialog.Label3), k.newRed);
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_TRUE(dialog.isVisible());
    }
    test::ShootAccountWindow(&dialog, "password-refused");

    // The dealer refuses a change for another account: its message, and the dialog stays.
    dialog.Edit1->setText(QStringLiteral("demo1"));
    dialog.Edit2->setText(QStringLiteral(" abc123"));
    dialog.Edit3->setText(QStringLiteral("abc123 "));
    s.dm->Customer->CustId = "DEMO2";
    dialog.btnOk2->click();
    s.dm->Customer->CustId = "DEMO1";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, Utf8("信息"));
    EXPECT_EQ(boxes.lastText(), Utf8("修改密码失败"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(red(dialog.Label1) || red(dialog.Label2));

    EXPECT_TRUE(sendsAFrame(*s.dm, [&] { dialog.btnOk2->click(); }));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.lastText(), Utf8("修改密码成功。"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(s.dm->Customer->password, core::PasswordDigest("abc123"));

    auto fresh = s.home.makeController();
    std::string why;
    int server = 0, line = 0;
    EXPECT_FALSE(fresh->SignIn("DEMO1", "demo1", why, server, line, 0));
    EXPECT_TRUE(fresh->SignIn("DEMO1", "abc123", why, server, line, 0)) << why;

    // A dropped link comes back and signs in again by itself, with the new digest.
    auto& link = s.dm->Trading->Link();
    link.setKeepAliveInterval(200);
    link.findChild<QTcpSocket*>()->abort();
    ASSERT_TRUE(test::waitFor([&] { return !s.dm->Trading->IsActive(); }, 5000));
    ASSERT_TRUE(test::waitFor([&] { return s.dm->Trading->IsActive(); }, 10000));
    model::TCustomerItem account;
    std::string msg;
    EXPECT_TRUE(test::waitFor([&] { return s.dm->Trading->GetCustomer("DEMO1", account, msg); }, 5000))
        << "the re-login was refused";
}
