/*
 * Binds the explorer's order hooks to the order dialogs. Each hook builds its dialog on the stack,
 * runs it and destroys it when the hook returns. The hooks capture dm by reference, so the session
 * must outlive them.
 */
#include "ui/orders/OrderDialogs.h"

#include "ui/common/MessageBoxes.h"
#include "ui/orders/TfrmOrderNewDlg.h"
#include "ui/orders/TfrmOrderPendDlg.h"
#include "ui/orders/TfrmOrderSellDlg.h"

#include <stdexcept>

namespace zepora::ui {

void InstallOrderDialogs(ExplorerHooks& hooks, session::TAppDM& dm, QWidget* parent)
{
    hooks.OrderDialog = [&dm, parent](const std::string& symbol, TTradeType type, ExplorerHooks::OrderPage page) {
        TfrmOrderNewDlg dlg(&dm, parent);
        const bool buy = type == TTradeType::ttBuy;
        if (page == ExplorerHooks::OrderPage::Pending)
            dlg.ShowPendingOrder(symbol, buy);
        else
            dlg.ShowMarketOrder(symbol, buy);
    };
    hooks.CloseDialog = [&dm, parent](const std::string& billId) {
        TfrmOrderSellDlg dlg(&dm, parent);
        dlg.ShowClose(billId, 0);
    };
    // The pend type argument is ignored; every stop or limit change opens the same modify view.
    hooks.StopLimitDialog = [&dm, parent](const std::string& billId, TTradePendType) {
        TfrmOrderSellDlg dlg(&dm, parent);
        dlg.ShowModify(billId);
    };
    hooks.PendingDialog = [&dm, parent](const std::string& billId) {
        TfrmOrderPendDlg dlg(&dm, parent);
        // Only std::runtime_error from loading the pending bill becomes an information box. Other
        // exceptions leave the hook.
        try {
            dlg.ShowPending(billId);
        } catch (const std::runtime_error& e) {
            ShowInfo(parent, QString::fromUtf8(e.what()));
        }
    };
}

} // namespace zepora::ui
