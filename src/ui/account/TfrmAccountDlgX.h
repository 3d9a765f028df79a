#pragma once

#include "ui/dialogs/TfrmBaseDlgEx.h"

class QLineEdit;
class QPushButton;

namespace zepora::model {
class TCustomerItem;
}

namespace zepora::ui {

// The account's figures, read-only. They follow the account while the dialog is open: every tick that
// reaches the dialog refreshes them from the account, which the dealer's pushes keep current.
class TfrmAccountDlgX : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmAccountDlgX(session::TAppDM* dm, QWidget* parent = nullptr);

    // Puts the account's current figures into the fields.
    void ShowFigures();
    void PriceChanged(model::TTickUpdateObserver& observer, const model::TTickRec& tick) override;

    QLineEdit *edtAccount, *edtName, *edtComm, *edtPrm, *edtMt, *edtNet, *edtTrades, *edtBalance, *edtEquity,
        *edtusedMrg, *edtusedMrgScale, *edtusblMrg, *edtusblMrgScale, *edtMC;
    QPushButton* btnClose;
};

} // namespace zepora::ui
