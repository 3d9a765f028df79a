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

bool entryReached(const TCustBillItem& b, const TProductItem& p)
{
    const bool buy = b.itype == 1;
    const double market = buy ? p.Ask : p.Bid;
    const bool above = b.stype == (buy ? "ES" : "EL"); // waits for the price to rise to the entry
    return above ? market >= b.OpenPrice - kEps : market <= b.OpenPrice + kEps;
}
} // namespace

// Returns true when the bill left the book (closed, or cancelled for want of margin).
bool TradingEngine::fireTriggers(TCustBillItem& b, TCustomerItem& c, ChangeSet& changes)
{
    const TProductItem* p = product(b.Symbol);
    if (!p || p->Bid <= 0) return false;
    const bool buy = b.itype == 1;
    if (b.State == 2) {
        if (!entryReached(b, *p)) return false;
        const double fill = buy ? p->Ask : p->Bid;
        recalcAccount(c);
        const double held = sysParamInt("PendBillUseMrg", 0) == 1 ? b.usedMrg : 0;
        const double need = requiredMargin(c, *p, b.Amount);
        const double comm = RoundTo(p->Comm * b.Amount / (p->DAmount > 0 ? p->DAmount : 1), 2);
        changes.custId = c.CustId;
        changes.account = true;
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
        if (comm > 0) addFund(c, "CF", -comm, &b, core::Utf8ToGbk("开仓手续费"));
        recalcBill(b);
        saveBill(b);
        serial::encodeRecord(b, changes.pendingBills); // state 1: leaves the pending list
        serial::encodeRecord(b, changes.openBills);    // and joins the positions
        core::WriteLogFmt("pending order %s of %s filled at %.5f", b.BillId.c_str(), c.CustId.c_str(), fill);
        return false;
    }
    if (b.State != 1) return false;
    const double price = buy ? p->Bid : p->Ask;
    const bool stopHit = b.Stop > 0 && (buy ? price <= b.Stop + kEps : price >= b.Stop - kEps);
    const bool limitHit = b.Limit > 0 && (buy ? price >= b.Limit - kEps : price <= b.Limit + kEps);
    if (!stopHit && !limitHit) return false;
    closePart(c, b, b.Qty - b.CloseQty, price, core::Utf8ToGbk(stopHit ? "止损平仓" : "止盈平仓"), changes);
    core::WriteLogFmt("%s %s of %s at %.5f", stopHit ? "stop-loss" : "take-profit", b.BillId.c_str(), c.CustId.c_str(), price);
    return true;
}

// Closes the worst position first until the risk rate is back at the forced-liquidation level.
void TradingEngine::liquidate(TCustomerItem& c, ChangeSet& changes)
{
    const double level = sysParamInt("Account_ForceSell", 70);
    for (;;) {
        recalcAccount(c);
        if (c.usedMrg <= 0 || riskRate(c) >= level) return;
        TCustBillItem* worst = nullptr;
        for (auto& [id, b] : m_bills)
            if (b->State == 1 && upperKey(b->CustId) == upperKey(c.CustId) && (!worst || b->MTMpl < worst->MTMpl))
                worst = b.get();
        if (!worst) return;
        const TProductItem* p = product(worst->Symbol);
        if (!p || p->Bid <= 0) return;
        const double price = worst->itype == 1 ? p->Bid : p->Ask;
        core::WriteLogFmt("forced liquidation of %s: bill %s at %.5f, risk rate %.2f", c.CustId.c_str(),
                          worst->BillId.c_str(), price, riskRate(c));
        closePart(c, *worst, worst->Qty - worst->CloseQty, price, core::Utf8ToGbk("强制平仓"), changes);
        forget(worst->BillId);
    }
}

std::vector<ChangeSet> TradingEngine::chargeOvernight()
{
    std::map<std::string, ChangeSet> byCustomer;
    SqlTransaction tx(m_store.db());
    for (auto& [id, b] : m_bills) {
        const TProductItem* p = product(b->Symbol);
        TCustomerItem* c = customer(b->CustId);
        if (b->State != 1 || !p || !c || p->DAmount <= 0) continue;
        const double lots = static_cast<double>(b->Amount - b->CloseAmount) / p->DAmount;
        const double charge = RoundTo((b->itype == 1 ? p->PrmBuy : p->PrmSell) * lots, 2);
        if (charge == 0) continue;
        b->Prms = RoundTo(b->Prms + charge, 2);
        c->Prms = RoundTo(c->Prms + charge, 2);
        addFund(*c, "PF", -charge, b.get(), core::Utf8ToGbk("隔夜仓息"));
        saveBill(*b);
        ChangeSet& changes = byCustomer[c->CustId];
        changes.custId = c->CustId;
        changes.account = true;
        serial::encodeRecord(*b, changes.openBills);
    }
    std::vector<ChangeSet> out;
    for (auto& [id, changes] : byCustomer) {
        TCustomerItem* c = customer(id);
        recalcAccount(*c);
        saveCustomer(*c);
        out.push_back(std::move(changes));
    }
    tx.commit();
    return out;
}

std::vector<ChangeSet> TradingEngine::processMarket(const std::string& symbol)
{
    std::set<std::string> holders;
    const std::string key = upperKey(symbol);
    for (auto& [id, b] : m_bills)
        if (key.empty() || upperKey(b->Symbol) == key) holders.insert(upperKey(b->CustId));
    // A cross moves the conversion of others; an account holding any open position may change.
    std::vector<ChangeSet> out;
    for (const std::string& custKey : holders) {
        TCustomerItem* c = customer(custKey);
        if (!c) continue;
        ChangeSet changes;
        std::vector<std::string> ids;
        for (auto& [id, b] : m_bills)
            if (upperKey(b->CustId) == custKey && (key.empty() || upperKey(b->Symbol) == key)) ids.push_back(id);
        bool touched = false;
        for (const std::string& id : ids) {
            auto it = m_bills.find(id);
            if (it == m_bills.end()) continue;
            const std::size_t before = changes.openBills.size() + changes.pendingBills.size();
            if (fireTriggers(*it->second, *c, changes)) forget(id);
            touched |= changes.openBills.size() + changes.pendingBills.size() != before;
        }
        liquidate(*c, changes);
        if (touched || !changes.empty()) {
            recalcAccount(*c);
            saveCustomer(*c);
            changes.custId = c->CustId;
            changes.account = true;
            out.push_back(std::move(changes));
        }
    }
    return out;
}

} // namespace zepora::dealer
