/*
 * Builds and runs the password-change dialog: three masked fields for the old password, the new
 * one and its repeat, each with a label that can be marked red, plus submit and cancel buttons. A
 * click on submit first clears all marks. It then checks the old password's digest against the
 * customer record and checks that the trimmed new entry is non-empty and equal to its repeat. Only
 * when both checks pass does it ask the trading session to change the password, sending the digest
 * of the new one.
 */
#include "ui/account/TfrmAccountPwd.h"

#include "core/PasswordDigest.h"
#include "core/TextUtils.h"
#include "model/TCustomerItem.h"
#include "ui/account/AccountForm.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zepora::ui {
namespace {
// Shared setup for the three password fields, so they echo and size alike.
QLineEdit* makePasswordEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    edit->setMinimumWidth(180);
    return edit;
}
} // namespace

TfrmAccountPwd::TfrmAccountPwd(session::TAppDM* dm, QWidget* parent) : TfrmBaseDlgEx(dm, parent)
{
    setObjectName(QStringLiteral("frmAccountPwd"));
    setWindowTitle(QString::fromUtf8("设置密码"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    Label1 = MakePlainLabel(this, "Label1", "旧密码：");
    Label2 = MakePlainLabel(this, "Label2", "新密码：");
    Label3 = MakePlainLabel(this, "Label3", "确认密码：");
    Edit1 = makePasswordEdit(this, "Edit1");
    Edit2 = makePasswordEdit(this, "Edit2");
    Edit3 = makePasswordEdit(this, "Edit3");
    form->addRow(Label1, Edit1);
    form->addRow(Label2, Edit2);
    form->addRow(Label3, Edit3);
    btnOk2 = MakeButton(this, "btnOk2", "提交");
    btnCancel = MakeButton(this, "btnCancel", "取消");
    AddButtonRow(layout, {}, {btnOk2, btnCancel});
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOk2, &QPushButton::clicked, this, &TfrmAccountPwd::btnOk2Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmAccountPwd::btnOk2Click()
{
    // Marks from an earlier attempt are cleared first, so only the check that fails this time
    // stays red.
    for (QLabel* label : {Label1, Label2, Label3}) MarkLabel(label, false);
    model::TCustomerItem* customer = Customer();
    session::TClientTrading* trading = Trading();
    // Without a logged-in customer or trading session the click does nothing, and every label
    // stays unmarked.
    if (!customer || !trading) return;
    // The old password is compared as a digest of its code-page 936 bytes, matched with SameText;
    // unlike the new one it is not trimmed.
    if (!core::SameText(core::PasswordDigest(ToGbk(Edit1->text())), customer->password)) {
        MarkLabel(Label1, true);
        return;
    }
    // Both entries are trimmed, so "abc " and "abc" count as equal; an entry of only spaces trims
    // to empty and is refused.
    const std::string fresh = core::Trim(ToGbk(Edit2->text()));
    if (fresh.empty() || fresh != core::Trim(ToGbk(Edit3->text()))) {
        MarkLabel(Label2, true);
        MarkLabel(Label3, true);
        return;
    }
    std::string msg;
    // On refusal the session's code-page 936 message is shown and the fields keep their text for
    // another try.
    if (!trading->ChangePassword(customer->CustId, 0, core::PasswordDigest(fresh), msg)) {
        ShowInfo(this, FromGbk(msg));
        return;
    }
    // accept() comes only after the success message, so OK is the result only when the change went
    // through.
    ShowInfo(this, TranslateText("ChangePasswordSucc", "操作成功."));
    accept();
}

} // namespace zepora::ui
