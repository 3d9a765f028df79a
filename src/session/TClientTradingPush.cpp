// The push side of the trading service: every frame the server sends on its own (and every answer
// that came too late for its request) lands here and goes to its collection or window.
#include "session/TClientTrading.h"

#include "core/DebugLog.h"
#include "model/TCompanyItem.h"
#include "model/TCustBillSumms.h"
#include "model/TCustBills.h"
#include "model/TCustHistorys.h"
#include "model/TCustomerItem.h"
#include "model/TMails.h"
#include "model/TProducts.h"
#include "model/TSYSParams.h"

namespace zepora::session {

void TClientTrading::mergeBills(const char* data, int len, bool pending, bool replaceAll)
{
    model::TCustBills* target = pending ? Pending : Bills;
    if (!target) return;
    if (replaceAll) {
        serial::TLumCollection::Guard guard(*target);
        target->Clear();
    }
    model::TCustBills fresh(pending);
    fresh.Products = target->Products;
    fresh.SysParams = target->SysParams;
    fresh.ReadFromBuf(data, len, false);
    target->MergeFrom(fresh);
}

void TClientTrading::HandlePush(std::int16_t command, const char* data, int len)
{
    switch (command) {
    case cmd::SessionEnd:
        if (OnSessionEnd) OnSessionEnd();
        break;
    case cmd::Customer:
        if (Customer && readCustomer(data, len, *Customer) && OnCustomerChanged) OnCustomerChanged();
        break;
    case cmd::Company:
        if (Company && readCompany(data, len, *Company) && OnCompanyChanged) OnCompanyChanged();
        break;
    case cmd::Products:
        if (Products && readProducts(data, len, *Products) && OnProductsChanged) OnProductsChanged();
        break;
    case cmd::SysParams:
        if (SysParams) SysParams->ReadFromBuf(data, len, false, true);
        break;
    case cmd::BillsChanged:
    case cmd::AllBills:
        if (!Bills) break;
        if (command == cmd::AllBills) {
            Bills->ReplaceFromBuf(data, len);
        } else {
            mergeBills(data, len, false, false);
        }
        if (Summs) Summs->Rebuild();
        if (OnBillsChanged) OnBillsChanged();
        break;
    case cmd::PendingChanged:
    case cmd::AllPending:
        mergeBills(data, len, true, command == cmd::AllPending);
        if (OnPendingChanged) OnPendingChanged();
        break;
    case cmd::HistoryAdded:
    case cmd::QueryHistory:
        if (!Historys) break;
        Historys->ReadFromBuf(data, len, command == cmd::QueryHistory);
        if (OnHistoryChanged) OnHistoryChanged();
        break;
    case cmd::NewOrderResult:
    case cmd::NewOrderResult2:
    case cmd::CloseOrderResult:
    case cmd::CloseOrderResult2: {
        TTradeResult result;
        if (TradeDialog && TTradeResult::parse(data, len, result)) TradeDialog->TradeReceipt(result);
        break;
    }
    case cmd::Mails:
        if (Mails) {
            Mails->ReadFromBuf(data, len, false, false);
            if (OnMailsChanged) OnMailsChanged();
        }
        break;
    case cmd::Broadcast:
        if (OnBroadcast) OnBroadcast(data, len);
        break;
    default:
        break;
    }
}

} // namespace zepora::session
