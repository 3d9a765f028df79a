#pragma once

#include "ui/dialogs/TfrmBaseDlgEx.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QFormLayout;

namespace zepora::ui {

// Registration of a practice account: the personal details, checked here, sent through the default
// connection; the new account's id (also its password) comes back to the login window.
class TfrmCustRegister : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmCustRegister(session::TAppDM* dm, QWidget* parent = nullptr);

    // Shows the dialog modally; true with `custId` set when an account was registered.
    static bool ShowRegister(session::TAppDM* dm, std::string& custId, QWidget* parent = nullptr);

    void Button1Click(); // "提交"

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
    QLabel *lblName, *lblIdCard, *lblArea, *lblTel, *lblMobile, *lblEmail, *lblAddress;
    QPushButton *Button1, *Button2;

    const std::string& RegisteredId() const { return m_custId; }

private:
    QLineEdit* addField(const char* labelName, const char* caption, const char* editName, int maxLength,
                        QLabel*& label);
    bool checkFields();
    void paint(QLabel* label, bool error);

    std::string m_custId;
    QFormLayout* m_form = nullptr;
};

} // namespace zepora::ui
