#pragma once
// What a dealer's store must satisfy whenever no change is in progress, whatever stopped the dealer:
// 1. each account's fund movements, in row order, form one chain: the first starts from 0, each starts
//    where the one before ended and ends at its start plus its amount; the account's balance is where
//    the chain ends (so every balance is its opening deposit plus its fund movements);
// 2. every bill has a known state (1 open, 2 pending, 3 closed, 4 cancelled) and its history rows close
//    exactly its closed quantity: an open bill has closed part of it at most, a closed one all of it,
//    a pending or cancelled one nothing; a history row names a bill that exists;
// 3. every history row with a result has its "PL" fund row (same count and sum per bill);
// 4. every bill that was filled with a commission has its one opening "CF" row; every overnight
//    charge of a bill is in its "PF" rows;
// 5. the numbered counters are ahead of every number in use.
#include "core/Gbk.h"
#include "model/TCustBillItem.h"
#include "model/TCustFundItem.h"
#include "model/TCustHistoryItem.h"
#include "model/TCustomerItem.h"
#include "server/store/DealerStore.h"
#include "server/trading/TradingEngine.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zepora::dealer::testing {

inline bool sameMoney(double a, double b) { return std::fabs(a - b) < 0.005; }

inline std::int64_t number(const std::string& s)
{
    try {
        return s.empty() ? 0 : std::stoll(s);
    } catch (...) {
        return -1;
    }
}

// Every broken rule as one line; empty when the store is consistent.
inline std::vector<std::string> storeProblems(DealerStore& store)
{
    using namespace zepora::model;
    std::vector<std::string> out;
    auto say = [&out](const std::string& s) { out.push_back(s); };
    const auto customers = store.customers().selectAll<TCustomerItem>();
    const auto bills = store.bills().selectAll<TCustBillItem>();
    const auto history = store.history().selectAll<TCustHistoryItem>({}, {}, "\"FID\"");
    const auto funds = store.funds().selectAll<TCustFundItem>({}, {}, "\"FID\"");

    std::map<std::string, std::vector<const TCustFundItem*>> fundsOf;
    for (const auto& f : funds) fundsOf[f->CUSTID].push_back(f.get());
    for (const auto& c : customers) {
        double end = 0;
        for (const TCustFundItem* f : fundsOf[c->CustId]) {
            if (!sameMoney(f->BEFAMOUNT, end)) say("fund " + std::to_string(f->FID) + " of " + c->CustId + " does not start where the one before ended");
            if (!sameMoney(f->LASTAMOUNT, f->BEFAMOUNT + f->AMOUNT)) say("fund " + std::to_string(f->FID) + " does not add up");
            end = f->LASTAMOUNT;
        }
        if (!sameMoney(c->Balance, end))
            say(c->CustId + ": balance " + std::to_string(c->Balance) + " but its fund movements end at " + std::to_string(end));
    }

    struct PerBill {
        int closedQty = 0, results = 0, pl = 0, openCf = 0;
        double resultSum = 0, plSum = 0, openCfSum = 0, pfSum = 0;
    };
    std::map<std::string, PerBill> per;
    for (const auto& h : history) {
        PerBill& p = per[h->OPENBILLID];
        p.closedQty += h->QTY;
        if (h->MTMPL != 0) {
            ++p.results;
            p.resultSum += h->MTMPL;
        }
    }
    const std::string openingFee = core::Utf8ToGbk("开仓手续费");
    for (const auto& f : funds) {
        if (f->BILLID.empty()) continue;
        PerBill& p = per[f->BILLID];
        if (f->FUNDTYPE == "PL") {
            ++p.pl;
            p.plSum += f->AMOUNT;
        } else if (f->FUNDTYPE == "CF" && f->DES == openingFee) {
            ++p.openCf;
            p.openCfSum += f->AMOUNT;
        } else if (f->FUNDTYPE == "PF") {
            p.pfSum += f->AMOUNT;
        }
    }
    std::map<std::string, const TCustBillItem*> billById;
    std::int64_t maxBill = 0;
    for (const auto& b : bills) {
        billById[b->BillId] = b.get();
        maxBill = std::max(maxBill, number(b->BillId));
        const PerBill& p = per[b->BillId];
        const std::string id = "bill " + b->BillId;
        if (b->State < 1 || b->State > 4) say(id + ": state " + std::to_string(b->State));
        if (p.closedQty != b->CloseQty) say(id + ": history closes " + std::to_string(p.closedQty) + ", the bill " + std::to_string(b->CloseQty));
        if (b->State == 1 && b->CloseQty >= b->Qty) say(id + " is open and closed in full");
        if (b->State == 3 && b->CloseQty != b->Qty) say(id + " is closed but not in full");
        if ((b->State == 2 || b->State == 4) && p.closedQty != 0) say(id + " never opened but has history");
        if (p.results != p.pl || !sameMoney(p.resultSum, p.plSum)) say(id + ": history results and PL fund rows differ");
        const bool filled = b->State == 1 || b->State == 3;
        if (filled && b->Comm > 0 ? p.openCf != 1 || !sameMoney(p.openCfSum, -b->Comm) : p.openCf != 0)
            say(id + ": opening commission rows do not match");
        if (!sameMoney(b->Prms, -p.pfSum)) say(id + ": overnight charges and PF rows differ");
    }
    std::int64_t maxHistory = 0, maxFund = 0;
    for (const auto& h : history) {
        if (!billById.count(h->OPENBILLID)) say("history " + std::to_string(h->FID) + " names no bill");
        maxHistory = std::max<std::int64_t>(maxHistory, h->FID);
        maxBill = std::max(maxBill, number(h->CLOSEBILLID));
    }
    for (const auto& f : funds) maxFund = std::max<std::int64_t>(maxFund, f->FID);
    std::map<std::string, std::int64_t> counters;
    SqlStatement st(store.db().handle(), "SELECT name, value FROM counters");
    while (st.step()) counters[st.columnBytes(0)] = st.columnInt(1);
    if (counters["bill"] < maxBill) say("bill counter behind the numbers in use");
    if (counters["history"] < maxHistory) say("history counter behind the rows");
    if (counters["fund"] < maxFund) say("fund counter behind the rows");
    return out;
}

inline std::string accountLine(const model::TCustomerItem& c)
{
    return c.CustId + " balance " + std::to_string(c.Balance) + " prms " + std::to_string(c.Prms) + " password " +
           c.password;
}

inline std::string billLine(const model::TCustBillItem& b)
{
    return b.BillId + " state " + std::to_string(b.State) + " closed " + std::to_string(b.CloseQty) + " stop " +
           std::to_string(b.Stop) + " limit " + std::to_string(b.Limit) + " entry " + std::to_string(b.OpenPrice) +
           " prms " + std::to_string(b.Prms);
}

// An account and its open and pending bills as an engine holds them, in a form two engines (one
// working, one fresh from the store) can be compared by.
inline std::string bookText(TradingEngine& e, const std::string& custId)
{
    model::TCustomerItem* c = e.customer(custId);
    if (!c) return "no account";
    e.recalcAccount(*c);
    std::string out = accountLine(*c);
    for (int state : {1, 2})
        for (const model::TCustBillItem* b : e.billsOf(custId, state, "")) out += "\n" + billLine(*b);
    return out;
}

// The same texts read straight from the store's rows, filed as a start files them: an account is the
// last row whose id matches (letter case aside), its bills the open and pending rows naming it, by id.
inline std::vector<std::string> storedBookTexts(DealerStore& store, const std::vector<std::string>& custIds)
{
    std::map<std::string, std::unique_ptr<model::TCustomerItem>> accounts;
    for (auto& c : store.customers().selectAll<model::TCustomerItem>()) {
        const std::string key = upperKey(c->CustId);
        accounts[key] = std::move(c);
    }
    std::map<std::string, std::map<std::string, std::unique_ptr<model::TCustBillItem>>> bills;
    for (auto& b : store.bills().selectAll<model::TCustBillItem>("\"State\" IN (1, 2)")) {
        const std::string key = upperKey(b->CustId), id = b->BillId;
        bills[key][id] = std::move(b);
    }
    std::vector<std::string> out;
    for (const std::string& id : custIds) {
        const auto found = accounts.find(upperKey(id));
        if (found == accounts.end()) {
            out.push_back("no account");
            continue;
        }
        std::string text = accountLine(*found->second);
        for (int state : {1, 2})
            for (const auto& [billId, b] : bills[found->first])
                if (b->State == state) text += "\n" + billLine(*b);
        out.push_back(text);
    }
    return out;
}

} // namespace zepora::dealer::testing
