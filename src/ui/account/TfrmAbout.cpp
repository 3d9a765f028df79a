/*
 * Builds the about dialog from a software distribution record and shows it modally. The dealer's
 * picture, names, statement and the program version all come from that record or the build, not
 * from the language table. The statement's HTML goes into a browser widget that does not follow
 * links itself; only http and https links are passed on to the desktop's browser. Translation of
 * the remaining texts runs last, once every widget exists.
 */
#include "ui/account/TfrmAbout.h"

#include "core/Version.h"
#include "model/TSoftDistribution.h"
#include "serial/TSYSResources.h"
#include "ui/account/AccountForm.h"
#include "ui/common/DesktopServices.h"
#include "ui/common/FormTranslator.h"
#include "ui/common/GbkText.h"
#include "ui/common/InertDocument.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace zepora::ui {
namespace {

// Maps the stored image class name to a Qt image format. An unknown kind, empty bytes or
// undecodable data all give a null pixmap, so the label stays blank.
QPixmap pictureOf(const model::TSoftDistribution::Picture& picture)
{
    const char* format = picture.Kind == "TGIFImage" ? "GIF" : picture.Kind == "TJPEGImage" ? "JPG"
                       : picture.Kind == "TBitmap"   ? "BMP"
                                                     : nullptr;
    QPixmap pixmap;
    if (format && !picture.Bytes.empty())
        pixmap.loadFromData(reinterpret_cast<const uchar*>(picture.Bytes.data()), uint(picture.Bytes.size()), format);
    return pixmap;
}

} // namespace

TfrmAbout::TfrmAbout(const model::TSoftDistribution& distribution, serial::TSYSResources* resources,
                     const std::string& version, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(this);
    Image1 = MakePlainLabel(this, "Image1", "");
    // The label shows the picture instead of text.
    Image1->setPixmap(pictureOf(distribution.CompTitleImage));
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = MakePlainLabel(this, "Label1", "");
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setText(FromGbk(distribution.SoftName));
    Label2 = MakePlainLabel(this, "Label2", "本软件授权给:");
    Label3 = MakePlainLabel(this, "Label3", "");
    Label3->setText(FromGbk(distribution.CompShortName));
    Label4 = MakePlainLabel(this, "Label4", "");
    Label4->setText(VersionLine(version));
    // Texts that come from the distribution or the build are not the language table's.
    for (QObject* own : std::initializer_list<QObject*>{this, Image1, Label1, Label3, Label4}) SetTag(own, 99);
    Memo1 = new QTextBrowser(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setDocument(new InertDocument(Memo1));
    // With link following off, a click only emits anchorClicked, and the handler below decides
    // what happens.
    Memo1->setOpenLinks(false);
    Memo1->setMinimumSize(380, 140);
    Memo1->setHtml(StatementHtml(distribution));
    // A link in the statement goes to the user's browser, and only a web address does.
    connect(Memo1, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        // OpenUrl takes GBK text, hence the conversion of the URL back from Unicode.
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) OpenUrl(ToGbk(url.toString()));
    });
    btnOK = MakeButton(this, "btnOK", "退出");
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // The version line sits right under the product name, before the "licensed to" caption and the
    // dealer's name.
    for (QWidget* w : std::initializer_list<QWidget*>{Image1, Label1, Label4, Label2, Label3, Memo1}) layout->addWidget(w);
    AddButtonRow(layout, {}, {btnOK});
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Without resources, the design texts set above remain.
    if (resources) TranslateForm(*resources, this);
}

void TfrmAbout::ShowAbout(const model::TSoftDistribution& distribution, serial::TSYSResources* resources,
                          QWidget* parent)
{
    // The box lives on the stack and is destroyed when exec returns.
    TfrmAbout box(distribution, resources, core::ProgramVersionText(), parent);
    box.exec();
}

QString TfrmAbout::VersionLine(std::string_view version)
{
    int major = 0, minor = 0, release = 0, build = 0;
    char rest = 0;
    const std::string text(version);
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d%c", &major, &minor, &release, &build, &rest) != 4) return {};
    return QString::asprintf("Version: %d.%d%d Build %d", major, minor, release, build);
}

QString TfrmAbout::StatementHtml(const model::TSoftDistribution& distribution)
{
    QString html = FromGbk(distribution.SoftStatement);
    // The name is HTML-escaped before it is spliced in, so characters like "<" or "&" in it stay
    // text and cannot alter the statement's markup.
    html.replace(QStringLiteral("<CompShortName>"), FromGbk(distribution.CompShortName).toHtmlEscaped(),
                 Qt::CaseInsensitive);
    return html;
}

} // namespace zepora::ui
