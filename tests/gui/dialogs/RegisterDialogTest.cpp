/*
 * Tests the customer registration dialog and the path from the login window's registration link to
 * a new practice account. fillValid puts passing values in every field. Each case then spoils one
 * field and expects only its label red, with no message box and nothing sent. The second test
 * drives the modal dialog from a zero-delay timer against a dealer process. The login window must
 * then hold the new id as both user and password, and sign in with it.
 */
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/common/ClickLabel.h"
#include "ui/dialogs/TfrmCustRegister.h"
#include "ui/dialogs/TfrmLoginX.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace zepora;

namespace {

// Values that pass every check. The ID number is the full 18 characters, ending in X.
void fillValid(ui::TfrmCustRegister& d)
{
    d.Edit1->setText(QString::fromUtf8("张三"));
    d.Edit2->setText("11010519491231002X");
    d.Edit3->setText(QString::fromUtf8("北京"));
    d.Edit4->setText("010-12345678");
    d.Edit5->setText("13800138000");
    d.Edit6->setText("zhang@example.com");
    d.Edit7->setText(QString::fromUtf8("长安街1号"));
}

bool isRed(QLabel* label)
{
    return label->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

} // namespace

TEST(RegisterDialog, checksFieldsInOrderAndSendsNothingOnAFailure)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    test::MessageBoxRecorder boxes;
    ui::TfrmCustRegister dialog(dm.get());
    EXPECT_EQ(dialog.windowTitle(), "Customer Register");
    EXPECT_EQ(dialog.Edit2->maxLength(), 18);
    EXPECT_EQ(dialog.Edit7->maxLength(), 100);

    // Only one field is spoiled per case after a fresh fill. Exactly one of the seven labels may
    // be red, which also shows that labels flagged in earlier cases are cleared.
    const struct {
        QLineEdit* edit;
        const char* bad;
        QLabel* label;
    } cases[] = {
        {dialog.Edit1, "  ", dialog.lblName},
        {dialog.Edit3, "", dialog.lblArea},
        {dialog.Edit2, "11010519491231002", dialog.lblIdCard}, // 17 characters
        {dialog.Edit6, "", dialog.lblEmail},
        {dialog.Edit7, "", dialog.lblAddress},
        {dialog.Edit4, "12345", dialog.lblTel},
        {dialog.Edit5, "138x0013800", dialog.lblMobile},
    };
    for (const auto& c : cases) {
        fillValid(dialog);
        c.edit->setText(QString::fromLatin1(c.bad));
        dialog.Button1Click();
        EXPECT_TRUE(isRed(c.label)) << c.label->objectName().toStdString();
        int red = 0;
        for (auto* l : {dialog.lblName, dialog.lblIdCard, dialog.lblArea, dialog.lblTel, dialog.lblMobile,
                        dialog.lblEmail, dialog.lblAddress})
            red += isRed(l);
        EXPECT_EQ(red, 1) << c.label->objectName().toStdString();
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(dm->Trading->IsActive());
}

TEST(RegisterDialog, aNewPracticeAccountReachesTheLoginWindow)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    test::DealerProcess dealer(home);
    ZEPORA_REQUIRE(dealer.ok(), dealer.error().toStdString());
    auto dm = home.makeController();
    test::MessageBoxRecorder boxes;
    ui::TfrmLoginX login(*dm);
    // Starts on type index 1. After registration the window must switch to index 0.
    login.cmbtype->setCurrentIndex(1);

    QString registered;
    // Label4Click blocks in the modal register dialog. This timer fills it, submits, reads the
    // assigned id from Edit8, and rejects the dialog if it is still open so the click returns.
    QTimer::singleShot(0, [&] {
        test::waitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        auto* dialog = qobject_cast<ui::TfrmCustRegister*>(QApplication::activeModalWidget());
        if (!dialog) return;
        fillValid(*dialog);
        dialog->Button1->click();
        registered = dialog->Edit8->text();
        if (dialog->isVisible()) dialog->reject();
    });
    login.Label4Click();

    ASSERT_FALSE(registered.isEmpty()) << boxes.lastText().toStdString();
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The same id appears twice in the message, as both the login name and the password.
    EXPECT_EQ(boxes.lastText(),
              QString::fromUtf8("注册账户成功, 登录名: %1  密码: %1").arg(registered));
    EXPECT_EQ(login.cmbtype->currentIndex(), 0);
    EXPECT_EQ(login.cmbUser->currentText(), registered);
    EXPECT_EQ(login.edtPwd->text(), registered);

    // The new account signs in with its id as password.
    login.BitBtn4Click();
    EXPECT_EQ(login.result(), int(QDialog::Accepted)) << boxes.lastText().toStdString();
}
