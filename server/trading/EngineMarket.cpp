/*
 * Reacts to prices and to the nightly charge. processMarket finds accounts that hold a bill of the
 * symbol and, for each one whose bills reach a trigger or whose risk rate is below the liquidation
 * level, runs settle. settle fills pending orders, closes positions at their stop or take-profit,
 * then liquidates. chargeOvernight marks each account with an open position, and retryOvernight
 * charges them, keeping the marks of accounts whose store change failed. Every change goes through
 * changeAccount, so it works on a draft and reaches memory only after commit.
 */
#include "server/trading/TradingEngine.h"

#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "model/Rounding.h"
#include "serial/TSerializer.h"

#include <algorithm>
#include <map>
#include <set>

namespace zepora::dealer {

using namespace zepora::model;

namespace {
constexpr double kEps = 1e-9;

enum class Trigger { None, Entry, Stop, Limit };

// What the current prices do to a bill: fill a pending order, or reach a position's stop or take-profit.
Trigger triggerOf(const TCustBillItem& b, const TProductItem& p)
{
    // A bid of 0 or less means no usable quote, so nothing fires.
    if (p.Bid <= 0) return Trigger::None;
    const bool buy = b.itype == 1;
    // State 2 is a pending order and State 1 an open position; no other state fires.
    if (b.State == 2) {
        // A buy order fills at the ask, a sell order at the bid.
        const double market = buy ? p.Ask : p.Bid;
        const bool above = b.stype == (buy ? "ES" : "EL"); // waits for the price to rise to the entry
        // Example: a buy order at 1.2000 with stype ES fires once the ask is 1.2000 or higher;
        // other buy orders wait for the ask to fall to the entry.
        const bool reached = above ? market >= b.OpenPrice - kEps : market <= b.OpenPrice + kEps;
        return reached ? Trigger::Entry : Trigger::None;
    }
    if (b.State != 1) return Trigger::None;
    // An open buy is valued at the bid and a sell at the ask, the same price the close below uses.
    const double price = buy ? p.Bid : p.Ask;
    // Stop is checked before Limit, so a price meeting both closes as a stop; a stop or limit of 0
    // or less is off.
    if (b.Stop > 0 && (buy ? price <= b.Stop + kEps : price >= b.Stop - kEps)) return Trigger::Stop;
    if (b.Limit > 0 && (buy ? price >= b.Limit - kEps : price <= b.Limit + kEps)) return Trigger::Limit;
    return Trigger::None;
}

bool concerns(const TCustBillItem& b, const std::string& symbolKey)
{
    // An empty key matches every bill; the symbol is compared upper-cased.
    return symbolKey.empty() || upperKey(b.Symbol) == symbolKey;
}
} // namespace

// Returns true when the bill left the book (closed, or cancelled for want of margin).
bool TradingEngine::fireTriggers(AccountBook& draft, TCustBillItem& b, ChangeSet& changes)
{
    const TProductItem* p = product(b.Symbol);
    if (!p) return false;
    const Trigger trigger = triggerOf(b, *p);
    if (trigger == Trigger::None) return false;
    TCustomerItem& c = *draft.customer;
    const bool buy = b.itype == 1;
    if (trigger == Trigger::Entry) {
        const double fill = buy ? p->Ask : p->Bid;
        recalc(draft);
        // With PendBillUseMrg set to 1, the margin the pending order already holds counts as
        // usable again.
        const double held = sysParamInt("PendBillUseMrg", 0) == 1 ? b.usedMrg : 0;
        const double need = requiredMargin(c, *p, b.Amount);
        // Commission scales with the order size: Comm 10, DAmount 100000 and Amount 200000 give
        // 20.00. A DAmount of 0 or less divides by 1.
        const double comm = RoundTo(p->Comm * b.Amount / (p->DAmount > 0 ? p->DAmount : 1), 2);
        changes.account = true;
        // When margin plus commission exceed what is usable, the order is cancelled as State 4 and
        // leaves the book.
        if (need + comm > c.usblMrg + held + kEps) {
            b.State = 4;
            saveBill(b);
            serial::encodeRecord(b, changes.pendingBills);
            core::WriteLogFmt("pending order %s of %s cancelled: margin", b.BillId.c_str(), c.CustId.c_str());
            return true;
        }
        b.State = 1;
        b.OpenPrice = fill;
        b.usedMrg = need;
        b.Comm = comm;
        b.dtOpen = now();
        // The commission is charged as a CF fund row tied to the bill.
        if (comm > 0) addFund(draft, "CF", -comm, &b, core::Utf8ToGbk("开仓手续费"));
        recalcBill(b);
        saveBill(b);
        serial::encodeRecord(b, changes.pendingBills); // state 1: leaves the pending list
        serial::encodeRecord(b, changes.openBills);    // and joins the positions
        core::WriteLogFmt("pending order %s of %s filled at %.5f", b.BillId.c_str(), c.CustId.c_str(), fill);
        return false;
    }
    const bool stopHit = trigger == Trigger::Stop;
    const double price = buy ? p->Bid : p->Ask;
    // Closes whatever quantity is still open, at the price triggerOf checked.
    closePart(draft, b, b.Qty - b.CloseQty, price, core::Utf8ToGbk(stopHit ? "止损平仓" : "止盈平仓"), changes);
    core::WriteLogFmt("%s %s of %s at %.5f", stopHit ? "stop-loss" : "take-profit", b.BillId.c_str(), c.CustId.c_str(), price);
    return true;
}

// Closes the worst position first until the risk rate is back at the forced-liquidation level.
void TradingEngine::liquidate(AccountBook& draft, ChangeSet& changes)
{
    TCustomerItem& c = *draft.customer;
    // The level comes from Account_ForceSell, or 70 when it is unset.
    const double level = sysParamInt("Account_ForceSell", 70);
    for (;;) {
        // Recalculated on each round, because closing a bill changes the margin and the risk rate.
        recalc(draft);
        // Stops when no margin is used or the risk rate is back at the level.
        if (c.usedMrg <= 0 || riskRate(c) >= level) return;
        auto worst = draft.bills.end();
        // The open position with the lowest MTMpl is the worst; on a tie the first in BillId order
        // is kept.
        for (auto it = draft.bills.begin(); it != draft.bills.end(); ++it)
            if (it->second->State == 1 && (worst == draft.bills.end() || it->second->MTMpl < worst->second->MTMpl))
                worst = it;
        if (worst == draft.bills.end()) return;
        TCustBillItem& b = *worst->second;
        const TProductItem* p = product(b.Symbol);
        // Without a bid the loop ends and leaves the remaining positions open.
        if (!p || p->Bid <= 0) return;
        const double price = b.itype == 1 ? p->Bid : p->Ask;
        core::WriteLogFmt("forced liquidation of %s: bill %s at %.5f, risk rate %.2f", c.CustId.c_str(),
                          b.BillId.c_str(), price, riskRate(c));
        closePart(draft, b, b.Qty - b.CloseQty, price, core::Utf8ToGbk("强制平仓"), changes);
        // Erased from the draft so the next round neither picks it nor counts it.
        draft.bills.erase(worst);
    }
}

// Whether the prices call for a change of the account: a trigger reached, or the risk rate below the
// liquidation level. Looks only; the figures it refreshes are not stored.
bool TradingEngine::due(AccountBook& book, const std::string& symbolKey)
{
    // Only bills of the symbol are tested for triggers, but the risk check below covers the whole
    // account.
    for (const auto& [id, b] : book.bills) {
        const TProductItem* p = concerns(*b, symbolKey) ? product(b->Symbol) : nullptr;
        if (p && triggerOf(*b, *p) != Trigger::None) return true;
    }
    // recalc changes the book's figures in memory only; nothing is saved here.
    recalc(book);
    const TCustomerItem& c = *book.customer;
    return c.usedMrg > 0 && riskRate(c) < sysParamInt("Account_ForceSell", 70);
}

bool TradingEngine::settle(AccountBook& draft, const std::string& symbolKey, ChangeSet& changes)
{
    // Ids are collected first because entries are erased while the loop runs.
    std::vector<std::string> ids;
    for (const auto& [id, b] : draft.bills)
        if (concerns(*b, symbolKey)) ids.push_back(id);
    for (const std::string& id : ids) {
        auto it = draft.bills.find(id);
        if (it != draft.bills.end() && fireTriggers(draft, *it->second, changes)) draft.bills.erase(id);
    }
    // Liquidation runs after the triggers, so fills and closes count before the risk rate is
    // judged.
    liquidate(draft, changes);
    // Returning false when nothing changed rolls the transaction back.
    return !changes.empty();
}

std::vector<ChangeSet> TradingEngine::processMarket(const std::string& symbol)
{
    const std::string key = upperKey(symbol);
    std::vector<ChangeSet> out;
    for (auto& [custKey, book] : m_books) {
        // A cross moves the conversion of others: an account holding any bill of the symbol may change.
        const bool holds = std::any_of(book.bills.begin(), book.bills.end(),
                                       [&key](const auto& entry) { return concerns(*entry.second, key); });
        // These checks run before any transaction opens, so accounts with nothing to do cost no
        // store work.
        if (!holds || !due(book, key)) continue;
        ChangeSet changes;
        try {
            changeAccount(custKey, [&](AccountBook& draft, ChangeSet& pushes) { return settle(draft, key, pushes); },
                          changes);
        } catch (const std::exception& e) {
            // The book is still what the store holds: the same prices fire the change again next time.
            logStoreError("triggers", book.customer->CustId, e);
            continue;
        }
        if (!changes.empty()) out.push_back(std::move(changes));
    }
    return out;
}

bool TradingEngine::chargeAccount(AccountBook& draft, ChangeSet& changes)
{
    for (auto& [id, b] : draft.bills) {
        const TProductItem* p = product(b->Symbol);
        if (b->State != 1 || !p || p->DAmount <= 0) continue;
        // Per lot of the remaining amount: PrmBuy 5, Amount 300000, CloseAmount 100000 and DAmount
        // 100000 give 2 lots and a charge of 10.00.
        const double lots = static_cast<double>(b->Amount - b->CloseAmount) / p->DAmount;
        const double charge = RoundTo((b->itype == 1 ? p->PrmBuy : p->PrmSell) * lots, 2);
        // A zero charge writes nothing.
        if (charge == 0) continue;
        b->Prms = RoundTo(b->Prms + charge, 2);
        draft.customer->Prms = RoundTo(draft.customer->Prms + charge, 2);
        addFund(draft, "PF", -charge, b.get(), core::Utf8ToGbk("隔夜仓息"));
        saveBill(*b);
        changes.account = true;
        serial::encodeRecord(*b, changes.openBills);
    }
    // When nothing was charged, returning false rolls the transaction back.
    return !changes.empty();
}

std::vector<ChangeSet> TradingEngine::chargeOvernight()
{
    m_overnightDue.clear();
    for (const auto& [key, book] : m_books)
        if (std::any_of(book.bills.begin(), book.bills.end(), [](const auto& b) { return b.second->State == 1; }))
            m_overnightDue.insert(key);
    return retryOvernight();
}

std::vector<ChangeSet> TradingEngine::retryOvernight()
{
    std::vector<ChangeSet> out;
    // Iterates over a copy, since the loop erases from m_overnightDue.
    const std::set<std::string> due = m_overnightDue;
    for (const std::string& key : due) {
        ChangeSet changes;
        try {
            changeAccount(key, [this](AccountBook& draft, ChangeSet& pushes) { return chargeAccount(draft, pushes); },
                          changes);
        } catch (const std::exception& e) {
            // The account stays marked for a later retryOvernight, and the other accounts go
            // ahead.
            logStoreError("overnight charge", key, e);
            continue;
        }
        // The mark is removed once the change ran, whether or not anything was charged.
        m_overnightDue.erase(key);
        if (!changes.empty()) out.push_back(std::move(changes));
    }
    return out;
}

} // namespace zepora::dealer
