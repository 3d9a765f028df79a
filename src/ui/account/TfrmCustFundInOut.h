#pragma once

#include "ui/dialogs/TfrmBaseDlgEx.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zepora::ui {

// The fund-transfer page. It opens in the user's own browser, which shows the page's address and
// certificate; this small dialog keeps the address at hand to copy or to open again.
class TfrmCustFundInOut : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmCustFundInOut(session::TAppDM* dm, QWidget* parent = nullptr);

    // Opens the address (code page 936) in the browser and shows the dialog modally. Only http and https
    // addresses are opened; any other is refused with a message and no dialog.
    static void ShowPayPage(session::TAppDM* dm, const std::string& address, QWidget* parent = nullptr);
    // An absolute http or https address with a host.
    static bool IsWebAddress(const QString& address);

    // Puts the address in and opens it; false (and a message in the dialog) when the browser could not
    // be started.
    bool OpenPage(const QString& address);
    void btnCopyClick();
    void btnOpenClick();

    QLabel* Label1;
    QLineEdit* edtAddress;
    QPushButton *btnCopy, *btnOpen, *btnClose;
};

} // namespace zepora::ui
