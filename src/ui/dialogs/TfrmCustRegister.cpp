/*
 * Builds the practice-account form in code, checks the entered details, and on submit connects,
 * sends a new customer record through the trading service and shows the returned id in the two
 * read-only fields. Entered text reaches the service in code page 936 through ToGbk. ShowRegister
 * runs the dialog modally and reads the id back afterwards: a filled id field is what counts as
 * success.
 */
#include "ui/dialogs/TfrmCustRegister.h"

#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/TextUtils.h"
#include "model/TCustomerItem.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zepora::ui {
namespace {
QLabel* makeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
} // namespace

TfrmCustRegister::TfrmCustRegister(session::TAppDM* dm, QWidget* parent) : TfrmBaseDlgEx(dm, parent)
{
    setObjectName(QStringLiteral("frmCustRegister"));
    setWindowTitle(QStringLiteral("Customer Register"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = makeLabel(this, "Label1", "个人资料");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(makeLabel(this, "Label2", "请填写下列所有字段以开设账户"));
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_form = form;
    // Edit8 and Edit9 have no label members, so their labels are handed out through this throwaway
    // pointer.
    QLabel* unused = nullptr;
    Edit1 = addField("lblName", "名称:", "Edit1", 15, lblName);
    Edit2 = addField("lblIdCard", "身份证号:", "Edit2", 18, lblIdCard);
    Edit2->setPlaceholderText(QString::fromUtf8("18位身份证号码"));
    Edit2->setToolTip(Edit2->placeholderText());
    Edit3 = addField("lblArea", "地区:", "Edit3", 20, lblArea);
    Edit4 = addField("lblTel", "电话:", "Edit4", 20, lblTel);
    Edit4->setPlaceholderText(QString::fromUtf8("电话号码"));
    Edit4->setToolTip(Edit4->placeholderText());
    Edit5 = addField("lblMobile", "手机：", "Edit5", 20, lblMobile);
    Edit6 = addField("lblEmail", "E-mail:", "Edit6", 30, lblEmail);
    Edit7 = addField("lblAddress", "地址:", "Edit7", 100, lblAddress);
    // 32767 is QLineEdit's default maximum length, so these two read-only fields keep the default
    // limit.
    Edit8 = addField("lblCustId", "帐号ID", "Edit8", 32767, unused);
    Edit9 = addField("lblPassword", "密码", "Edit9", 32767, unused);
    Edit8->setReadOnly(true);
    Edit9->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QString::fromUtf8("提交"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QString::fromUtf8("关闭"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint and stops it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &TfrmCustRegister::Button1Click);
    // Close accepts rather than rejects; ShowRegister looks only at the id field, never at the
    // exec result.
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    // FormCreate comes after every widget exists so translation can reach them by object name.
    FormCreate();
}

// Creates a caption label and a line edit, makes the edit the label's buddy, appends the row to
// m_form (which must already be set) and hands the label back through `label`.
QLineEdit* TfrmCustRegister::addField(const char* labelName, const char* caption, const char* editName,
                                      int maxLength, QLabel*& label)
{
    label = makeLabel(this, labelName, caption);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(240);
    label->setBuddy(edit);
    m_form->addRow(label, edit);
    return edit;
}

// Sets the label's text colour to red, or back to the dialog's own text colour.
void TfrmCustRegister::paint(QLabel* label, bool error)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, error ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

bool TfrmCustRegister::checkFields()
{
    // Every label is reset first so only the field failing on this check stays red.
    for (auto* label : {lblName, lblIdCard, lblArea, lblTel, lblMobile, lblEmail, lblAddress}) paint(label, false);
    const auto text = [](QLineEdit* edit) { return core::Trim(ToGbk(edit->text())); };
    // Checks run in this order, not in form order: name, area, id card, e-mail, address,
    // telephone, mobile. The first failure is painted red and focused and later fields are not
    // examined, so an empty name plus a bad id card marks only the name.
    const struct {
        QLineEdit* edit;
        QLabel* label;
        bool ok;
    } checks[] = {
        {Edit1, lblName, !text(Edit1).empty()},
        {Edit3, lblArea, !text(Edit3).empty()},
        {Edit2, lblIdCard, core::IsIdNumber(text(Edit2))},
        {Edit6, lblEmail, !text(Edit6).empty()},
        {Edit7, lblAddress, !text(Edit7).empty()},
        {Edit4, lblTel, core::IsPhoneNumber(ToGbk(Edit4->text()))},
        {Edit5, lblMobile, core::IsPhoneNumber(ToGbk(Edit5->text()))},
    };
    for (const auto& check : checks) {
        if (check.ok) continue;
        paint(check.label, true);
        check.edit->setFocus();
        return false;
    }
    return true;
}

void TfrmCustRegister::Button1Click()
{
    if (!checkFields()) return;
    auto* dm = AppDM();
    if (!dm) return;
    // The wait cursor goes up here; the CursorBack destructor takes it down on every return below,
    // the early failure returns included.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    std::string msg;
    if (!dm->ConnectDefault(msg)) {
        // A failed connection shows the connection's own message unchanged.
        ShowInfo(this, FromGbk(msg));
        return;
    }
    model::TCustomerItem customer;
    // CustId starts empty; if it is still empty after RegisterCustomer, that counts as failure
    // even when the call returned true.
    customer.CustId.clear();
    customer.FirstName = core::Trim(ToGbk(Edit1->text()));
    customer.itype = 0;
    customer.IDCard = ToGbk(Edit2->text());
    customer.Area = ToGbk(Edit3->text());
    customer.Address = ToGbk(Edit7->text());
    customer.Tel = ToGbk(Edit4->text());
    customer.Mobile = ToGbk(Edit5->text());
    customer.Email = ToGbk(Edit6->text());
    customer.bCanFund = 1;
    customer.bCanTrade = 1;
    dm->Trading->SetActive(true);
    if (!dm->Trading->RegisterCustomer(customer, msg) || customer.CustId.empty()) {
        // The service's message goes only to the log; the user sees the generic translated failure
        // text.
        if (!msg.empty()) core::WriteLog("RegisterCustomer: " + msg);
        ShowInfo(this, TranslateText("RegistCustFailed", "注册账户失败,请稍后再试."));
        return;
    }
    m_custId = customer.CustId;
    Edit8->setText(FromGbk(m_custId));
    Edit9->setText(FromGbk(m_custId));
    // The new account's password is its id: both places of the text get it.
    ShowInfo(this, TranslateText("RegistCustSuccess", "注册账户成功, 登录名: %s  密码: %s")
                       .replace(QStringLiteral("%s"), FromGbk(m_custId)));
    // The submit button is disabled before accept so it cannot be pressed again while the dialog
    // closes.
    Button1->setEnabled(false);
    accept();
}

bool TfrmCustRegister::ShowRegister(session::TAppDM* dm, std::string& custId, QWidget* parent)
{
    TfrmCustRegister dialog(dm, parent);
    dialog.exec();
    // Edit8 is filled only after a successful registration, so its text decides the result.
    if (dialog.Edit8->text().isEmpty()) return false;
    // m_custId holds the service's bytes directly and is preferred; Edit8's text converted back is
    // the fallback.
    custId = dialog.m_custId.empty() ? ToGbk(dialog.Edit8->text()) : dialog.m_custId;
    return true;
}

} // namespace zepora::ui
