/*
 * Opens the fund-transfer page in the system browser and keeps a small dialog with its address.
 * ShowPayPage converts the code-page 936 address to text. A non-web address is refused with a
 * message box, and no dialog is shown. Otherwise OpenPage stores the address in the read-only
 * field, tries to open it and writes the outcome into the wrapping label. The dialog then runs
 * modally, where Open again repeats OpenPage from the field and Copy puts the field's text on the
 * clipboard.
 */
#include "ui/account/TfrmCustFundInOut.h"

#include "ui/account/AccountForm.h"
#include "ui/common/DesktopServices.h"
#include "ui/common/FormTranslator.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zepora::ui {

TfrmCustFundInOut::TfrmCustFundInOut(session::TAppDM* dm, QWidget* parent) : TfrmBaseDlgEx(dm, parent)
{
    setObjectName(QStringLiteral("frmCustFundInOut"));
    setWindowTitle(QString::fromUtf8("客户出入金"));
    auto* layout = new QVBoxLayout(this);
    Label1 = MakePlainLabel(this, "Label1", "");
    Label1->setWordWrap(true);
    SetTag(Label1, 99);
    layout->addWidget(Label1);
    edtAddress = MakeReadOnlyEdit(this, "edtAddress", 420);
    layout->addWidget(edtAddress);
    btnCopy = MakeButton(this, "btnCopy", "复制地址");
    btnOpen = MakeButton(this, "btnOpen", "再次打开");
    btnClose = MakeButton(this, "btnClose", "关闭");
    AddButtonRow(layout, {btnCopy, btnOpen}, {btnClose});
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnCopy, &QPushButton::clicked, this, &TfrmCustFundInOut::btnCopyClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmCustFundInOut::btnOpenClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

bool TfrmCustFundInOut::IsWebAddress(const QString& address)
{
    // StrictMode makes QUrl reject malformed text. A text with no scheme fails because its scheme
    // is empty, and a file or ftp address fails on the scheme check. An uppercase HTTPS address
    // passes, since the scheme is lowercased before the compare.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool TfrmCustFundInOut::OpenPage(const QString& address)
{
    // The trimmed text is stored first and the browser gets the field's content, so Copy and Open
    // again use exactly the address that was tried.
    edtAddress->setText(address.trimmed());
    const bool opened = OpenUrl(ToGbk(edtAddress->text()));
    // The label is replaced on each call, so a successful retry overwrites an earlier failure
    // message.
    Label1->setText(opened ? TranslateText("PayPageOpened", "出入金页面已在浏览器中打开, 请在浏览器中核对页面的地址和证书.")
                           : TranslateText("PayPageNotOpened", "无法打开浏览器, 请复制下面的地址到浏览器中打开."));
    return opened;
}

void TfrmCustFundInOut::btnCopyClick()
{
    QGuiApplication::clipboard()->setText(edtAddress->text());
}

void TfrmCustFundInOut::btnOpenClick()
{
    // The field is read-only, so this reopens the last address OpenPage stored.
    OpenPage(edtAddress->text());
}

void TfrmCustFundInOut::ShowPayPage(session::TAppDM* dm, const std::string& address, QWidget* parent)
{
    // The dialog is built before the check so its TranslateText can supply the refusal text even
    // when the dialog is never shown.
    TfrmCustFundInOut dialog(dm, parent);
    const QString text = FromGbk(address).trimmed();
    if (!IsWebAddress(text)) {
        ShowInfo(parent, dialog.TranslateText("PayUrlInvalid", "出入金页面的地址无效: %s").replace(QStringLiteral("%s"), text));
        return;
    }
    dialog.OpenPage(text);
    // Runs even when the browser could not start, so the user can still copy the address.
    dialog.exec();
}

} // namespace zepora::ui
