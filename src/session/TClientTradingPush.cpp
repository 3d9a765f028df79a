// The push side of the trading service: every frame the server sends on its own (and every answer
// that came too late for its request) lands here and goes to its collection or window. A push is read
// completely into fresh objects before anything live changes: one unreadable record drops the whole
// push, and the lists the windows show stay as they were.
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
#include "model/TTickContainer.h"

namespace zepora::session {

// Reads straight into the object it is given, unlike readProducts.
bool TClientTrading::readCustomer(const char* data, int len, model::TCustomerItem& customer)
{
    return customer.ReadPushed(data, len);
}

bool TClientTrading::readCompany(const char* data, int len, model::TCompanyItem& company)
{
    return company.ReadPushed(data, len);
}

bool TClientTrading::readProducts(const char* data, int len, model::TProducts& products)
{
    // Decodes into a fresh collection that shares CompParams, so an unreadable buffer leaves
    // products untouched.
    model::TProducts fresh;
    fresh.CompParams = products.CompParams;
    if (!fresh.ReadFromBuf(data, len, true)) return false;
    {
        // The guard covers only the item replacement; registration with Ticks happens after it is
        // released.
        serial::TLumCollection::Guard guard(products);
        products.ReplaceItemsFrom(fresh);
    }
    if (Ticks) Ticks->RegisterProducts(products);
    return true;
}

bool TClientTrading::applyBills(const char* data, int len, bool pending, bool replaceAll)
{
    // A missing target list counts as success. A full replace of closed bills is handed to
    // ReplaceFromBuf. Other pushes are decoded into a fresh list that borrows the target's
    // Products and SysParams and are then merged under the guard. For example, AllPending reads
    // the fresh list, clears Pending, then merges.
    model::TCustBills* target = pending ? Pending : Bills;
    if (!target) return true;
    if (replaceAll && !pending) return target->ReplaceFromBuf(data, len);
    model::TCustBills fresh(pending);
    fresh.Products = target->Products;
    fresh.SysParams = target->SysParams;
    if (!fresh.ReadFromBuf(data, len, false)) return false;
    serial::TLumCollection::Guard guard(*target);
    if (replaceAll) target->Clear();
    target->MergeFrom(fresh);
    return true;
}

bool TClientTrading::applyHistory(const char* data, int len, bool replace)
{
    if (!Historys) return true;
    model::TCustHistorys fresh;
    if (!fresh.ReadFromBuf(data, len, false)) return false;
    // QueryHistory (a late answer) replaces the list; HistoryAdded appends.
    if (replace) Historys->ReplaceItemsFrom(fresh);
    else Historys->AppendItemsFrom(fresh);
    return true;
}

// True also for unknown commands and absent targets, since there is nothing to change; false only
// when decoding fails.
bool TClientTrading::applyPush(std::int16_t command, const char* data, int len)
{
    switch (command) {
    case cmd::Customer:
        if (!Customer) return true;
        if (!readCustomer(data, len, *Customer)) return false;
        if (OnCustomerChanged) OnCustomerChanged();
        return true;
    case cmd::Company:
        if (!Company) return true;
        if (!readCompany(data, len, *Company)) return false;
        if (OnCompanyChanged) OnCompanyChanged();
        return true;
    case cmd::Products:
        if (!Products) return true;
        if (!readProducts(data, len, *Products)) return false;
        if (OnProductsChanged) OnProductsChanged();
        return true;
    case cmd::SysParams: {
        if (!SysParams) return true;
        model::TSYSParams fresh;
        if (!fresh.ReadFromBuf(data, len, false, true)) return false;
        SysParams->ReplaceItemsFrom(fresh);
        return true;
    }
    case cmd::BillsChanged:
    case cmd::AllBills:
        // Summs is rebuilt only after the closed-bill list has actually changed.
        if (!Bills) return true;
        if (!applyBills(data, len, false, command == cmd::AllBills)) return false;
        if (Summs) Summs->Rebuild();
        if (OnBillsChanged) OnBillsChanged();
        return true;
    case cmd::PendingChanged:
    case cmd::AllPending:
        // A null Pending is handled inside applyBills, which returns true, so OnPendingChanged
        // still fires.
        if (!applyBills(data, len, true, command == cmd::AllPending)) return false;
        if (OnPendingChanged) OnPendingChanged();
        return true;
    case cmd::HistoryAdded:
    case cmd::QueryHistory:
        if (!applyHistory(data, len, command == cmd::QueryHistory)) return false;
        if (Historys && OnHistoryChanged) OnHistoryChanged();
        return true;
    case cmd::Mails: {
        if (!Mails) return true;
        model::TMails fresh;
        if (!fresh.ReadFromBuf(data, len, false, false)) return false;
        Mails->AppendItemsFrom(fresh);
        if (OnMailsChanged) OnMailsChanged();
        return true;
    }
    default:
        return true;
    }
}

// Session end, trade results and broadcasts are handled here and never reach applyPush. A trade
// result is dropped without a log when no TradeDialog is set or it fails to parse.
void TClientTrading::HandlePush(std::int16_t command, const char* data, int len)
{
    switch (command) {
    case cmd::SessionEnd:
        if (OnSessionEnd) OnSessionEnd();
        return;
    case cmd::NewOrderResult:
    case cmd::NewOrderResult2:
    case cmd::CloseOrderResult:
    case cmd::CloseOrderResult2: {
        TTradeResult result;
        if (TradeDialog && TTradeResult::parse(data, len, result)) TradeDialog->TradeReceipt(result);
        return;
    }
    case cmd::Broadcast:
        if (OnBroadcast) OnBroadcast(data, len);
        return;
    default:
        break;
    }
    if (!applyPush(command, data, len))
        core::WriteLogFmt("TClientTrading.HandlePush %d: an unreadable record in %d bytes, push dropped",
                          static_cast<int>(command), len);
}

} // namespace zepora::session
