#pragma once

#include "model/TReportPeriod.h"
#include "ui/dialogs/TfrmBaseDlgEx.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zepora::ui {

// The choice of an account report's period: the account, a first and a last day, both preset from the
// server clock to this month up to today.
class TfrmAccountRpt : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmAccountRpt(session::TAppDM* dm, QWidget* parent = nullptr);

    // Shows the dialog modally; true with `period` set when the user confirmed a period whose last day is
    // not before its first. Queries use period.QueryStart() .. period.QueryEnd() (the whole last day).
    static bool AskPeriod(QWidget* parent, session::TAppDM& dm, model::TReportPeriod& period);

    // "提交": closes with OK unless the last day lies before the first (then its label turns red).
    void btnOkClick();
    model::TReportPeriod Period() const;

    QLineEdit *edtAccount, *edtName;
    QDateEdit *dtpStart, *dtpEnd;
    QLabel* Label4;
    QPushButton *btnOk, *btnCancel;
};

} // namespace zepora::ui
