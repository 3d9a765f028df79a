#pragma once

#include "ui/dialogs/TfrmBaseDlgEx.h"

#include <string_view>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zepora::model {
class TMails;
}

namespace zepora::ui {

// The server's mails and broadcasts, one at a time with "<<" and ">>"; opened on the newest. Not modal,
// kept above the terminal's windows, hidden (not destroyed) when closed. It only uses the base dialog's
// translation: no prices flow to it.
class TfrmBroadcastDlg : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    // `mails` (not owned) is the session's mail list; it outlives the dialog.
    TfrmBroadcastDlg(session::TAppDM* dm, model::TMails* mails, QWidget* parent = nullptr);

    QLabel *Label1, *Label2;
    QLineEdit *Edit1, *Edit2;
    QPlainTextEdit* Memo2;
    QPushButton *Button1, *Button2, *Button3;
    int MailIndex = -1;

    // Jumps to the newest mail and shows the dialog.
    void ShowBroadcasts();
    // Shows mail i when there is one; the buttons follow i in any case.
    void ShowMail(int i);
    // A pushed broadcast (code page 936 text) becomes a mail of the list, under the subject "系统广播".
    void AppendBroadcast(std::string_view text);

private:
    void buildForm();

    model::TMails* m_mails;
};

} // namespace zepora::ui
