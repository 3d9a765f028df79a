#pragma once

#include "ui/dialogs/TfrmBaseDlgEx.h"

class QLabel;
class QTextBrowser;

namespace zepora::ui {

// Shows the market-entry agreement ("confirm.rtf" beside the program) that the login window asks the user
// to accept.
class TfrmWarningDlg : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmWarningDlg(session::TAppDM* dm, QWidget* parent = nullptr);

    QTextBrowser* edtContent = nullptr;

private:
    void loadAgreement();
};

} // namespace zepora::ui
