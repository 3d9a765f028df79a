/*
 * Shows the session's mail list one item at a time in a non-modal dialog and appends pushed
 * broadcasts to that list. MailIndex is the shared cursor: the constructor draws it at -1,
 * ShowBroadcasts moves it to the last item, and the arrow buttons change it by one before calling
 * ShowMail. ShowMail reads the list under its mutex and enables the arrows from the index and the
 * current count. AppendBroadcast only adds an item under the same mutex, so a new broadcast
 * appears on screen only after the next ShowMail or ShowBroadcasts.
 */
#include "ui/news/TfrmBroadcastDlg.h"

#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "model/TMails.h"
#include "ui/common/GbkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <mutex>

namespace zepora::ui {

TfrmBroadcastDlg::TfrmBroadcastDlg(session::TAppDM* dm, model::TMails* mails, QWidget* parent)
    : TfrmBaseDlgEx(dm, parent), m_mails(mails)
{
    setObjectName(QStringLiteral("frmBroadcastDlg"));
    setWindowTitle(QString::fromUtf8("系统广播"));
    // Resizable, with a system menu and a minimise button; a broadcast stays on top of every window.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Not modal, so the dialog can stay open beside the rest of the application.
    setModal(false);
    buildForm();
    resize(714, 436);
    FormCreate();
    // MailIndex is still -1, so no mail text is filled in. << starts disabled, and >> is enabled
    // only when the list already holds at least one mail, because -1 < count - 1 requires count >
    // 0.
    ShowMail(MailIndex);
}

void TfrmBroadcastDlg::buildForm()
{
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    Label1 = static_cast<QLabel*>(named(new QLabel(QString::fromUtf8("主题"), this), "Label1"));
    Edit1 = static_cast<QLineEdit*>(named(new QLineEdit(this), "Edit1"));
    Label2 = static_cast<QLabel*>(named(new QLabel(QString::fromUtf8("发送人"), this), "Label2"));
    Edit2 = static_cast<QLineEdit*>(named(new QLineEdit(this), "Edit2"));
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    Edit2->setMaximumWidth(200);
    top->addWidget(Label1);
    top->addWidget(Edit1, 1);
    top->addWidget(Label2);
    top->addWidget(Edit2);
    box->addLayout(top);

    Memo2 = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(this), "Memo2"));
    Memo2->setReadOnly(true);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    Memo2->setFont(mono);
    Memo2->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #1A1A1A; color: #C0C0C0; }"));
    box->addWidget(Memo2, 1);

    auto* bottom = new QHBoxLayout;
    Button1 = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("<<"), this), "Button1"));
    Button2 = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral(">>"), this), "Button2"));
    Button3 = static_cast<QPushButton*>(named(new QPushButton(QString::fromUtf8("退出"), this), "Button3"));
    // With auto-default off, Enter in the read-only fields does not press an arrow or the exit
    // button.
    for (QPushButton* b : {Button1, Button2, Button3}) b->setAutoDefault(false);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    bottom->addSpacing(24);
    bottom->addWidget(Button3);
    box->addLayout(bottom);
    // The index changes before ShowMail draws it. Because ShowMail disables the buttons at both
    // ends, a click cannot step past the first or last mail while the list size stays the same.
    connect(Button1, &QPushButton::clicked, this, [this] { ShowMail(--MailIndex); });
    connect(Button2, &QPushButton::clicked, this, [this] { ShowMail(++MailIndex); });
    // close() only hides the dialog, so ShowBroadcasts can show it again with its state intact.
    connect(Button3, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmBroadcastDlg::ShowBroadcasts()
{
    // The newest mail is the last item. With an empty list, or with no list at all, the index
    // becomes -1 and ShowMail shows nothing.
    MailIndex = m_mails ? m_mails->Count() - 1 : -1;
    ShowMail(MailIndex);
    show();
    raise();
    activateWindow();
}

void TfrmBroadcastDlg::ShowMail(int i)
{
    int count = 0;
    if (m_mails) {
        // The lock is held across Count and Items so that the count and the mail being read stay
        // consistent with AppendBroadcast, which adds under the same mutex.
        std::lock_guard guard(m_mails->Mutex());
        count = m_mails->Count();
        // When i is out of range, the previous texts stay on screen and only the buttons change.
        if (i >= 0 && i < count) {
            const model::TMailItem& mail = *m_mails->Items(i);
            Edit1->setText(FromGbk(mail.subject));
            Edit2->setText(FromGbk(mail.mailfrom));
            // The pattern is compiled once. It turns "a\r\nb\rc" into the lines "a", "b" and "c",
            // joined with '\n', so every kind of line break shows the same way.
            static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
            Memo2->setPlainText(FromGbk(mail.content).split(lineBreak).join(QLatin1Char('\n')));
        }
    }
    // For example, with 3 mails: at i=0 << is off and >> is on, and at i=2 >> is off. Without a
    // list, count stays 0, so both buttons are off for any i of 0 or more.
    Button1->setEnabled(i > 0);
    Button2->setEnabled(i < count - 1);
}

void TfrmBroadcastDlg::AppendBroadcast(std::string_view text)
{
    if (!m_mails) return;
    // A broadcast may carry the sender's terminating zeros.
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    // The subject is built before the lock is taken, and it stays in code page 936 like the
    // content, since ShowMail decodes both with FromGbk.
    const std::string subject = Translate("BroadcastSubject", core::Utf8ToGbk("系统广播"));
    std::lock_guard guard(m_mails->Mutex());
    model::TMailItem& mail = *m_mails->Add();
    // The arrival time goes into both time fields of the new mail.
    mail.dt = mail.dtStart = core::NowDateTime();
    mail.subject = subject;
    mail.content = std::string(text);
}

} // namespace zepora::ui
