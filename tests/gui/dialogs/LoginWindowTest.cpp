/*
 * Tests the login window TfrmLoginX. It covers the fixed layout, the caption-drag hit test, and
 * restoring choices from user.cfg. It also covers language switching, the registration and
 * home-page links, the checks that stop sign-in before anything is sent, the agreement gate, and
 * real sign-in against a dealer process. Session joins a terminal home, a dealer and a controller
 * for the tests that reach a server; the others use TerminalHome alone. MessageBoxRecorder
 * captures message boxes. The URL and sound hooks are replaced for a test and reset to nullptr
 * afterwards.
 */
#include "core/Gbk.h"
#include "serial/TClientConfig.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/common/ClickLabel.h"
#include "ui/common/DesktopServices.h"
#include "ui/dialogs/TfrmLoginX.h"
#include "ui/dialogs/TfrmWarningDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

using namespace zepora;

namespace {

// Reads a label's text colour, which the tests compare with WarningColor to see which field was
// flagged.
QColor colorOf(QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}

// A terminal home with a dealer behind it and a controller as the terminal makes one.
struct Session {
    test::TerminalHome home;
    std::unique_ptr<test::DealerProcess> dealer;
    std::unique_ptr<session::TAppDM> dm;

    // Stops at the first failure, in order: home, then a dealer on that home, then the controller.
    // dm stays null if the dealer fails.
    bool start()
    {
        if (!home.ok()) return false;
        dealer = std::make_unique<test::DealerProcess>(home);
        if (!dealer->ok()) return false;
        dm = home.makeController();
        return true;
    }
    // Reports the dealer's error once a dealer was made, and otherwise the home's error.
    QString why() const { return dealer ? dealer->error() : QString::fromStdString(home.error()); }

    // Reads user.cfg back from disk into a fresh config. Tests therefore see what the window
    // wrote, not its in-memory state.
    serial::TClientConfig savedConfig() const
    {
        serial::TClientConfig config;
        config.SetConfigDir(home.path());
        config.LoadUserConfig();
        return config;
    }
};

// Latin-1 is enough because every test name and password is ASCII.
void typeCredentials(ui::TfrmLoginX& login, const char* user, const char* password)
{
    login.cmbUser->setEditText(QString::fromLatin1(user));
    login.edtPwd->setText(QString::fromLatin1(password));
}

} // namespace

TEST(LoginWindow, layoutAndDesignState)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    ui::TfrmLoginX login(*dm);
    // The design size, the frameless flag and the option panel at y 140 are pinned. The panel
    // stays hidden until BitBtn1 is pressed.
    EXPECT_EQ(login.size(), QSize(516, 324));
    EXPECT_TRUE(login.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(login.objectName(), "frmLoginX");
    EXPECT_EQ(login.Image2->geometry().size(), QSize(17, 17));
    EXPECT_EQ(login.pnOption->pos(), QPoint(0, 140));
    EXPECT_FALSE(login.pnOption->isVisibleTo(&login));
    EXPECT_FALSE(login.ProgressBar1->isVisibleTo(&login));
    EXPECT_EQ(login.edtPwd->echoMode(), QLineEdit::Password);
    // One "*" per character in both password fields, not the platform's bullet.
    for (QLineEdit* secret : {login.edtPwd, login.Edit4}) {
        secret->setText(QStringLiteral("abc1"));
        EXPECT_EQ(secret->displayText(), QStringLiteral("****")) << secret->objectName().toStdString();
        secret->clear();
    }
    EXPECT_TRUE(login.chbRemind->isChecked());
    EXPECT_TRUE(login.BitBtn4->isDefault());
    EXPECT_EQ(login.cmblanguage->currentIndex(), 1); // "Simplified" is no list text: simplified Chinese
    // The first server entry is the automatic choice, ahead of the real servers.
    EXPECT_EQ(login.cmbServer->itemText(0), QString::fromUtf8("自动选择"));
    // No agreement file: nothing to agree to.
    EXPECT_FALSE(login.chbConfirm->isVisibleTo(&login));
    EXPECT_FALSE(login.lblConfirm->isVisibleTo(&login));

    // Lower-case typing is shown upper-cased: inserting "demo1" reads back as "DEMO1".
    login.cmbUser->lineEdit()->clear();
    login.cmbUser->lineEdit()->insert("demo1");
    EXPECT_EQ(login.cmbUser->currentText(), "DEMO1");

    // BitBtn1 opens the option panel, and AdvGlowButton2 closes it again.
    login.BitBtn1Click();
    EXPECT_TRUE(login.pnOption->isVisibleTo(&login));
    login.AdvGlowButton2->click();
    EXPECT_FALSE(login.pnOption->isVisibleTo(&login));
}

TEST(LoginWindow, captionBandDragsOutsideTheCloseMark)
{
    // The close mark covers x 493 to 509 and y 6 to 22. A one-pixel margin around it is also
    // excluded: (492, 5) and (510, 23) are refused, while (491, 10) and (511, 24) drag. The band
    // ends at y 119, so (10, 120) is outside it.
    const QRect close(493, 6, 17, 17);
    const struct {
        QPoint p;
        bool caption;
    } cases[] = {{{10, 10}, true},  {{10, 119}, true},  {{10, 120}, false}, {{500, 10}, false},
                 {{492, 5}, false}, {{491, 10}, true},  {{510, 23}, false}, {{511, 24}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ui::TfrmLoginX::IsCaptionPoint(c.p, close, 516), c.caption) << c.p.x() << "," << c.p.y();

    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    ui::TfrmLoginX login(*dm);
    login.move(100, 100);
    const QPoint start = login.pos();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), login.mapToGlobal(QPointF(50, 50)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(login.Image1, &press); // the picture passes the press to the window
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 70), login.mapToGlobal(QPointF(80, 70)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&login, &move);
    // The press at (50, 50) and the move to (80, 70) shift the window by (30, 20).
    EXPECT_EQ(login.pos(), start + QPoint(30, 20));
}

TEST(LoginWindow, restoresTheRememberedChoices)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    // The file sets the English language, user BOB with type 1, net 2, server 7, a two-name user
    // list, and proxy type 3 with host, port and user.
    home.writeFile("user.cfg", "[userConfig]\nSYSResourceFile=English\nlastuser=BOB\nLastUserType=1\nLastNet=2\n"
                               "LastServer=7\n[userlisg]\nALICE=ALICE\nBOB=BOB\n[NetSetting]\nFirewallTypes=3\n"
                               "FirewallHost=proxy.local\nFirewallPort=8080\nFirewallUser=joe\n");
    auto dm = home.makeController();
    ui::TfrmLoginX login(*dm);
    EXPECT_EQ(login.cmblanguage->currentText(), "English");
    EXPECT_EQ(login.Label3->text(), "Type");
    EXPECT_EQ(login.cmbtype->currentIndex(), 1);
    EXPECT_EQ(login.cmbUser->count(), 2);
    EXPECT_EQ(login.cmbUser->currentText(), "BOB");
    EXPECT_EQ(login.cmbNet->currentIndex(), 2);
    EXPECT_EQ(login.cmbServer->currentIndex(), 0); // 7 is no index of the list
    // FirewallTypes=3 selects index 3 of the proxy type list.
    EXPECT_EQ(login.ComboBox1->currentIndex(), 3);
    EXPECT_EQ(login.Edit1->text(), "proxy.local");
    EXPECT_EQ(login.Edit2->text(), "8080");
    EXPECT_EQ(login.Edit3->text(), "joe");

    // CAROL is the last user but missing from the user list, so no name is preselected.
    home.writeFile("user.cfg", "[userConfig]\nlastuser=CAROL\n[userlisg]\nALICE=ALICE\n");
    auto dm2 = home.makeController();
    ui::TfrmLoginX other(*dm2);
    EXPECT_EQ(other.cmbUser->currentText(), ""); // the last user is not in the list
}

TEST(LoginWindow, englishRelabelsAccountTypesButKeepsTheCaption)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    ui::TfrmLoginX login(*dm);
    const QString caption = login.windowTitle();
    login.cmbtype->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the test emits it as a user choice would.
    // Index 0 is English.
    login.cmblanguage->setCurrentIndex(0);
    emit login.cmblanguage->activated(0);
    EXPECT_EQ(login.cmbtype->itemText(0), "Practice account");
    EXPECT_EQ(login.cmbtype->itemText(1), "Live account");
    // The selected account type, index 1, survives the relabelling.
    EXPECT_EQ(login.cmbtype->currentIndex(), 1);
    EXPECT_EQ(login.Label9->text(), "Account");
    EXPECT_EQ(login.BitBtn4->text(), "Sign in");
    EXPECT_EQ(login.windowTitle(), caption); // the English file has another caption; tag 99 keeps this one
    EXPECT_EQ(dm->Resources->LanguageKind(), 0);

    // Index 2 is Traditional, with kind 2. Index 1 returns to Simplified.
    login.cmblanguage->setCurrentIndex(2);
    emit login.cmblanguage->activated(2);
    EXPECT_EQ(login.cmbtype->itemText(1), QString::fromUtf8("真實賬戶"));
    EXPECT_EQ(dm->Resources->LanguageKind(), 2);
    login.cmblanguage->setCurrentIndex(1);
    emit login.cmblanguage->activated(1);
    EXPECT_EQ(login.cmbtype->itemText(0), QString::fromUtf8("模拟账户"));
    EXPECT_EQ(login.Label3->text(), QString::fromUtf8("帐号类型"));
}

TEST(LoginWindow, registrationLinkFollowsUserRegType)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    // UserRegType 2 hides the registration link, and 1 shows it.
    dm->Distribution->UserRegType = 2;
    {
        ui::TfrmLoginX login(*dm);
        EXPECT_FALSE(login.Label4->isVisibleTo(&login));
    }
    dm->Distribution->UserRegType = 1;
    dm->Distribution->UserRegUrl = "www.example.com/open";
    std::vector<std::string> opened;
    ui::SetOpenUrlHook([&](const std::string& url) { opened.push_back(url); });
    ui::TfrmLoginX login(*dm);
    EXPECT_TRUE(login.Label4->isVisibleTo(&login));
    login.Label4Click();
    dm->Distribution->CompHomepage = "https://broker.example";
    login.lblHomePageClick();
    // Reset before the checks so that no later test calls into this test's vector.
    ui::SetOpenUrlHook(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/open", "https://broker.example"}));
}

TEST(LoginWindow, emptyPasswordOrBadProxyPortStopsBeforeAnythingIsSent)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    test::MessageBoxRecorder boxes;
    ui::TfrmLoginX login(*dm);
    // A password of only spaces counts as empty. Label10 turns the warning colour and no box
    // appears.
    typeCredentials(login, "DEMO1", "   ");
    login.BitBtn4Click();
    EXPECT_EQ(colorOf(login.Label10), ui::TfrmLoginX::WarningColor());
    EXPECT_TRUE(boxes.shown().empty());

    typeCredentials(login, "DEMO1", "demo1");
    // With a valid password but the port "10x", Label10 returns to its normal colour. Exactly one
    // box names the bad text, and nothing connects.
    login.Edit2->setText("10x");
    login.BitBtn4Click();
    EXPECT_EQ(colorOf(login.Label10), colorOf(login.Label3));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.lastText().contains("10x"));
    EXPECT_FALSE(dm->Trading->IsActive());
    EXPECT_EQ(login.result(), 0);
}

TEST(LoginWindow, agreementMustBeAcceptedWhenSupplied)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    // An agreement file makes the consent box appear unchecked. The .wav file is what plays when
    // sign-in is refused for lack of consent.
    home.writeFile("confirm.rtf", "{\\rtf1\\ansi Risk statement\\par}");
    home.writeFile("fengxian.wav", "RIFF");
    auto dm = home.makeController();
    test::MessageBoxRecorder boxes;
    std::vector<std::string> played;
    ui::SetPlaySoundHook([&](const std::string& path) { played.push_back(path); });
    ui::TfrmLoginX login(*dm);
    EXPECT_TRUE(login.chbConfirm->isVisibleTo(&login));
    EXPECT_FALSE(login.chbConfirm->isChecked());
    typeCredentials(login, "DEMO1", "demo1");
    login.BitBtn4Click();
    ui::SetPlaySoundHook(nullptr);
    EXPECT_EQ(colorOf(login.lblConfirm), ui::TfrmLoginX::WarningColor());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].find("fengxian.wav"), std::string::npos);
    EXPECT_FALSE(dm->Trading->IsActive());

    // The link shows the agreement in the warning dialog, modally.
    QString shown;
    // lblConfirmClick blocks in a modal dialog. This zero-delay timer runs inside its event loop,
    // waits up to 5 s for the modal widget, reads the text and accepts, which lets the click
    // return.
    QTimer::singleShot(0, [&] {
        test::waitFor([&] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        if (auto* dialog = qobject_cast<ui::TfrmWarningDlg*>(QApplication::activeModalWidget())) {
            shown = dialog->edtContent->toPlainText();
            dialog->accept();
        }
    });
    login.lblConfirmClick();
    EXPECT_TRUE(shown.contains("Risk statement")) << shown.toStdString();
}

TEST(LoginWindow, wrongPasswordShowsTheServiceMessage)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why().toStdString());
    test::MessageBoxRecorder boxes;
    ui::TfrmLoginX login(*s.dm);
    // Index 0 is the practice account type.
    login.cmbtype->setCurrentIndex(0);
    typeCredentials(login, "DEMO1", "wrong");
    login.BitBtn4Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, QString::fromUtf8("信息"));
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8("密码错误,登录失败"));
    EXPECT_NE(login.result(), int(QDialog::Accepted));
    EXPECT_TRUE(login.BitBtn4->isEnabled());
    // A refused sign-in writes no user.cfg at all.
    EXPECT_FALSE(QFile::exists(s.home.file("user.cfg")));
}

TEST(LoginWindow, signInLoadsTheSessionWithTheProgressBarAndSavesTheChoices)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why().toStdString());
    test::MessageBoxRecorder boxes;
    ui::TfrmLoginX login(*s.dm);
    login.cmbtype->setCurrentIndex(0);
    login.cmbServer->setCurrentIndex(2); // shown and stored: the server actually used
    // The lower-case user is stored as DEMO1, and the password with surrounding spaces still signs
    // in.
    typeCredentials(login, "demo1", " demo1 ");
    std::vector<int> positions;
    int maximum = 0;
    bool shownWhileLoading = false;
    // Records each bar position, its maximum, and whether the bar was visible at any step.
    QObject::connect(login.ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
        positions.push_back(v);
        maximum = login.ProgressBar1->maximum();
        shownWhileLoading = shownWhileLoading || login.ProgressBar1->isVisibleTo(&login);
    });
    login.BitBtn4Click();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText().toStdString();
    EXPECT_EQ(login.result(), int(QDialog::Accepted));
    EXPECT_EQ(maximum, 9);
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})); // reset to 0, then the nine steps
    EXPECT_TRUE(shownWhileLoading);
    EXPECT_FALSE(login.ProgressBar1->isVisibleTo(&login));
    EXPECT_EQ(s.dm->Customer->CustId, "DEMO1");
    EXPECT_EQ(s.dm->Customer->bOnline, 1);
    EXPECT_GT(s.dm->Products->Count(), 0);

    const auto saved = s.savedConfig();
    EXPECT_EQ(saved.LastUser, "DEMO1");
    EXPECT_EQ(saved.UserNames, std::vector<std::string>{"DEMO1"});
    EXPECT_EQ(saved.LastUserType, 0);
    // Server list index 2, chosen above, is stored as 1.
    EXPECT_EQ(saved.LastServer, 1);
    // The language name is stored in GBK.
    EXPECT_EQ(saved.LanguageName, core::Utf8ToGbk("简体中文"));
}

TEST(LoginWindow, rememberMeOffStoresAnEmptyLastUser)
{
    Session s;
    ZEPORA_REQUIRE(s.start(), s.why().toStdString());
    test::MessageBoxRecorder boxes;
    ui::TfrmLoginX login(*s.dm);
    login.cmbtype->setCurrentIndex(0);
    // With remember-me off, the last user is stored empty and the user list stays empty.
    login.chbRemind->setChecked(false);
    typeCredentials(login, "DEMO2", "demo2");
    login.BitBtn4Click();
    ASSERT_EQ(login.result(), int(QDialog::Accepted)) << boxes.lastText().toStdString();
    const auto saved = s.savedConfig();
    EXPECT_EQ(saved.LastUser, "");
    EXPECT_TRUE(saved.UserNames.empty());
}
