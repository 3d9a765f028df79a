#pragma once

#include "ui/dialogs/TfrmBaseDlgEx.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zepora::ui {

// The password change: the old password is checked here against the account's digest, the new one typed
// twice; only the new digest goes to the dealer.
class TfrmAccountPwd : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmAccountPwd(session::TAppDM* dm, QWidget* parent = nullptr);

    // "提交": a failed check turns its labels red and sends nothing; the dealer's refusal is shown and the
    // dialog stays; success is shown and the dialog closes with OK.
    void btnOk2Click();

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *btnOk2, *btnCancel;
};

} // namespace zepora::ui
