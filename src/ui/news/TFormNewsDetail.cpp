/*
 * Shows one news item in a top-level window. The heading sits in a white 35-pixel strip and the
 * description sits below it in a browser with an inert document. The browser itself follows no
 * link: every click goes through openLink. ShowItem fills both parts and shows the window without
 * making it modal. A double click in the text calls close(), which only hides the window because
 * it is not set to delete on close, so the same window is reused.
 */
#include "ui/news/TFormNewsDetail.h"

#include "core/DebugLog.h"
#include "serial/TSYSResources.h"
#include "ui/common/DesktopServices.h"
#include "ui/common/FormTranslator.h"
#include "ui/common/InertDocument.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zepora::ui {

TFormNewsDetail::TFormNewsDetail(serial::TSYSResources* resources, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmNewsDetail"));
    setWindowTitle(QString::fromUtf8("市场新闻"));
    resize(662, 488);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setFixedHeight(35);
    strip->setAutoFillBackground(true);
    QPalette white = strip->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    strip->setPalette(white);
    Label1 = new QLabel(strip);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, serial::TSYSResources::kNoTranslateTag);
    // Plain text format shows any markup in a heading literally.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(false);
    Label1->setGeometry(12, 0, 637, 35);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    box->addWidget(strip);

    HTMLViewer = new QTextBrowser(this);
    // The document is replaced before any content is set, so no HTML ever reaches a default
    // document.
    HTMLViewer->setDocument(new InertDocument(HTMLViewer));
    HTMLViewer->setObjectName(QStringLiteral("HTMLViewer"));
    HTMLViewer->setFrameShape(QFrame::NoFrame);
    // With both options off, every click arrives at anchorClicked and goes through openLink.
    HTMLViewer->setOpenLinks(false);
    HTMLViewer->setOpenExternalLinks(false);
    HTMLViewer->setPalette(white);
    HTMLViewer->setStyleSheet(QStringLiteral("QTextBrowser { background: #FFFFFF; color: #000000; }"));
    QFont text = HTMLViewer->font();
    text.setPointSize(10);
    HTMLViewer->document()->setDefaultFont(text);
    // The filter goes on the viewport, because a scroll area's mouse events arrive there and not
    // at the browser.
    HTMLViewer->viewport()->installEventFilter(this);
    connect(HTMLViewer, &QTextBrowser::anchorClicked, this, &TFormNewsDetail::openLink);
    box->addWidget(HTMLViewer, 1);
    // With null resources the built-in texts stay.
    if (resources) TranslateForm(*resources, this);
}

void TFormNewsDetail::ShowItem(const QString& heading, const QString& html)
{
    Label1->setText(heading);
    HTMLViewer->setHtml(html);
    // The window is centred only the first time, so a place the user chose is kept. Example: an
    // owner frame centred at (500,400) and a 662x488 rect whose centre is (330,243) move the
    // window to (170,157).
    if (!m_placed && parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void TFormNewsDetail::openLink(const QUrl& url)
{
    // The scheme is lowered first, so "HTTPS" passes; toEncoded keeps the address percent-encoded.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        OpenUrl(url.toEncoded().toStdString());
        return;
    }
    core::WriteLog("News: a link that is not a web address was not followed: " + url.toString().toStdString());
}

bool TFormNewsDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == HTMLViewer->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        close();
        // Returning true swallows the double click, so the browser never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zepora::ui
