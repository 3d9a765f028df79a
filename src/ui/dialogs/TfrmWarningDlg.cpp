/*
 * Builds a modal text window: a bold header, a read-only browser that opens links externally, and
 * one close button that accepts. The placeholder text in the browser is then replaced by
 * "confirm.rtf", converted from RTF to HTML. When the file cannot be found or opened, the
 * placeholder stays. FormCreate runs last, after every child exists and has its object name.
 */
#include "ui/dialogs/TfrmWarningDlg.h"

#include "core/Paths.h"
#include "session/TAppDM.h"
#include "ui/common/RtfText.h"
#include "ui/common/ShippedFiles.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zepora::ui {

TfrmWarningDlg::TfrmWarningDlg(session::TAppDM* dm, QWidget* parent) : TfrmBaseDlgEx(dm, parent)
{
    setObjectName(QStringLiteral("frmWarningDlg"));
    setWindowTitle(QString::fromUtf8("文本内容"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QString::fromUtf8("请认真阅读以下文字"), this);
    header->setObjectName(QStringLiteral("Label1"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header);
    edtContent = new QTextBrowser(this);
    edtContent->setObjectName(QStringLiteral("edtContent"));
    edtContent->setReadOnly(true);
    edtContent->setOpenExternalLinks(true);
    edtContent->setPlainText(QString::fromUtf8("入市协议"));
    edtContent->setMinimumSize(520, 360);
    layout->addWidget(edtContent);
    auto* buttons = new QDialogButtonBox(this);
    auto* close = buttons->addButton(QString::fromUtf8("关闭"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    loadAgreement();
    FormCreate();
}

void TfrmWarningDlg::loadAgreement()
{
    // Without a data module the program's directory is searched instead; an empty path means that
    // no file was found.
    const std::string path = ShippedFilePath(AppDM() ? AppDM()->AppDirectory() : core::AppDir(), "confirm.rtf");
    if (path.empty()) return;
    QFile file(QString::fromStdString(core::ToNativePath(path)));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    // The raw bytes go straight to RtfToHtml, and no text decoding happens here.
    edtContent->setHtml(QString::fromStdString(RtfToHtml(std::string_view(bytes.constData(), bytes.size()))));
}

} // namespace zepora::ui
