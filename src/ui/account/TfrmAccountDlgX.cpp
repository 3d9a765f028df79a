/*
 * Shows the customer's account figures in fourteen read-only fields, laid out two to a row and
 * kept current while the dialog is open. One table of field specifications drives both the
 * creation of the fields and every later refresh. Each entry holds a pointer to the member that
 * receives its edit and a function that formats one account value. The figures are filled once
 * during construction and again on every price tick through PriceChanged.
 */
#include "ui/account/TfrmAccountDlgX.h"

#include "core/NumberFormat.h"
#include "model/TCustomerItem.h"
#include "ui/account/AccountForm.h"
#include "ui/common/GbkText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zepora::ui {
namespace {
// Charges and results read blank while they are 0; balances and margins always show a number.
QString charge(double v) { return QString::fromStdString(core::FormatMoney(2, true, "", v)); }
// Same formatting as `charge` but with the flag off, which per the note above keeps a 0 visible as
// a number.
QString money(double v) { return QString::fromStdString(core::FormatMoney(2, false, "", v)); }

using Acct = const model::TCustomerItem&;
using Form = TfrmAccountDlgX;

// One field: its label's object name and caption, its edit's object name, the member pointer the
// created edit is stored through, and the formatter that turns the account into the field's text.
struct FieldSpec {
    const char* label;
    const char* caption;
    const char* name;
    QLineEdit* TfrmAccountDlgX::*edit;
    QString (*text)(const model::TCustomerItem&);
};

// In the order the fields are laid out, two to a row.
const FieldSpec kFields[] = {
    {"Label1", "账户：", "edtAccount", &Form::edtAccount, [](Acct c) { return FromGbk(c.CustId); }},
    {"Label2", "名称：", "edtName", &Form::edtName, [](Acct c) { return FromGbk(c.FirstName); }},
    {"Label3", "加工费：", "edtComm", &Form::edtComm, [](Acct c) { return charge(c.Comm); }},
    {"Label4", "隔夜费：", "edtPrm", &Form::edtPrm, [](Acct c) { return charge(c.Prms); }},
    {"Label5", "浮动盈/亏：", "edtMt", &Form::edtMt, [](Acct c) { return charge(c.MTMpl); }},
    {"Label6", "净值盈/亏：", "edtNet", &Form::edtNet, [](Acct c) { return charge(c.Netpl); }},
    {"Label7", "订单数：", "edtTrades", &Form::edtTrades, [](Acct c) { return QString::number(c.OpenTrades); }},
    {"Label8", "余额：", "edtBalance", &Form::edtBalance, [](Acct c) { return money(c.Balance); }},
    {"Label9", "净值：", "edtEquity", &Form::edtEquity, [](Acct c) { return money(c.Equity); }},
    {"Label10", "已用保证金：", "edtusedMrg", &Form::edtusedMrg, [](Acct c) { return money(c.usedMrg); }},
    {"Label11", "已用保证金%：", "edtusedMrgScale", &Form::edtusedMrgScale, [](Acct c) { return money(c.usedMrgScale); }},
    {"Label12", "可用保证金：", "edtusblMrg", &Form::edtusblMrg, [](Acct c) { return money(c.usblMrg); }},
    {"Label13", "可用保证金%：", "edtusblMrgScale", &Form::edtusblMrgScale, [](Acct c) { return money(c.usblMrgScale); }},
    {"Label14", "冻结：", "edtMC", &Form::edtMC, [](Acct c) { return money(c.MC); }},
};
} // namespace

TfrmAccountDlgX::TfrmAccountDlgX(session::TAppDM* dm, QWidget* parent) : TfrmBaseDlgEx(dm, parent)
{
    setObjectName(QStringLiteral("frmAccountDlgX"));
    setWindowTitle(QString::fromUtf8("账户信息"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    layout->addLayout(grid);
    int i = 0;
    for (const FieldSpec& row : kFields) {
        auto* edit = MakeReadOnlyEdit(this, row.name, 140);
        // Stores the edit through the member pointer, so the named member, such as edtBalance,
        // refers to the widget ShowFigures updates later.
        this->*row.edit = edit;
        // The account and name fields stay left-aligned; every numeric field is right-aligned.
        if (i >= 2) edit->setAlignment(Qt::AlignRight);
        // Field i goes to row i / 2, label column (i % 2) * 2 and edit column one to its right.
        // For example, edtPrm at i = 3 lands in row 1, columns 2 and 3.
        grid->addWidget(MakePlainLabel(this, row.label, row.caption), i / 2, (i % 2) * 2);
        grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    btnClose = MakeButton(this, "btnClose", "关闭");
    AddButtonRow(layout, {}, {btnClose});
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The figures are shown before translation and before price updates start, so the fields are
    // never empty when the dialog first appears.
    ShowFigures();
    FormCreate();
    StartPriceUpdates();
}

void TfrmAccountDlgX::ShowFigures()
{
    const model::TCustomerItem* customer = Customer();
    // With no customer, the fields keep whatever they last showed.
    if (!customer) return;
    for (const FieldSpec& row : kFields) {
        QLineEdit* edit = this->*row.edit;
        const QString text = row.text(*customer);
        // Rewriting an unchanged text would move the caret and repaint for nothing on every tick.
        if (edit->text() != text) edit->setText(text);
    }
}

// Both arguments are ignored: any tick refreshes all fields from the customer record as it is now.
void TfrmAccountDlgX::PriceChanged(model::TTickUpdateObserver&, const model::TTickRec&)
{
    ShowFigures();
}

} // namespace zepora::ui
