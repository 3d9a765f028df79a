/*
 * Builds and runs the dialog that picks a report period: the read-only account and name, two
 * calendar date pickers and submit and cancel buttons. AskPeriod runs it modally and, on OK, turns
 * the two dates into a TReportPeriod. Submitting with a last day earlier than the first marks that
 * row's label and keeps the dialog open.
 */
#include "ui/account/TfrmAccountRpt.h"

#include "session/TAppDM.h"
#include "ui/account/AccountForm.h"
#include "ui/common/GbkText.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zepora::ui {
namespace {
// Shared calendar-popup setup and year-month-day display for both pickers.
QDateEdit* makeDateEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}
} // namespace

TfrmAccountRpt::TfrmAccountRpt(session::TAppDM* dm, QWidget* parent) : TfrmBaseDlgEx(dm, parent)
{
    setObjectName(QStringLiteral("frmAccountRpt"));
    setWindowTitle(QString::fromUtf8("客户报表"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    edtAccount = MakeReadOnlyEdit(this, "edtAccount", 180);
    edtName = MakeReadOnlyEdit(this, "edtName", 180);
    dtpStart = makeDateEdit(this, "dtpStart");
    dtpEnd = makeDateEdit(this, "dtpEnd");
    Label4 = MakePlainLabel(this, "Label4", "截止日期：");
    form->addRow(MakePlainLabel(this, "Label1", "账户："), edtAccount);
    form->addRow(MakePlainLabel(this, "Label2", "名称："), edtName);
    form->addRow(MakePlainLabel(this, "Label3", "起始日期："), dtpStart);
    form->addRow(Label4, dtpEnd);
    btnOk = MakeButton(this, "btnOk", "提交");
    btnCancel = MakeButton(this, "btnCancel", "取消");
    AddButtonRow(layout, {}, {btnOk, btnCancel});
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOk, &QPushButton::clicked, this, &TfrmAccountRpt::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // With no customer the two read-only fields stay empty, but the dates are still preset.
    if (auto* customer = Customer()) {
        edtAccount->setText(FromGbk(customer->CustId));
        edtName->setText(FromGbk(customer->FirstName));
    }
    // The statement's days are the dealer's days, not the ones of the user's clock.
    const QDate today = dm && dm->SysParams ? DateOfDay(dm->SysParams->ServerNow()) : QDate::currentDate();
    // Example: if the server day is the 17th of a month, start becomes the 1st and end the 17th of
    // that month; on the 1st both are the same day.
    dtpStart->setDate(QDate(today.year(), today.month(), 1));
    dtpEnd->setDate(today);
    FormCreate();
}

model::TReportPeriod TfrmAccountRpt::Period() const
{
    // Reads the pickers at call time, so it returns whatever the user left in them.
    return {DayOf(dtpStart->date()), DayOf(dtpEnd->date())};
}

void TfrmAccountRpt::btnOkClick()
{
    // Equal days are not backwards, so a one-day report passes. The label is set on every click,
    // which also clears a mark left by an earlier refused click.
    const bool backwards = dtpEnd->date() < dtpStart->date();
    MarkLabel(Label4, backwards);
    if (!backwards) accept();
}

bool TfrmAccountRpt::AskPeriod(QWidget* parent, session::TAppDM& dm, model::TReportPeriod& period)
{
    // The dialog lives on the stack and is destroyed on return, so Period() is read before the
    // function returns.
    TfrmAccountRpt dialog(&dm, parent);
    // Cancel or closing the window returns false and leaves `period` untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    period = dialog.Period();
    return true;
}

} // namespace zepora::ui
