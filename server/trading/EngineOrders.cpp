/*
 * Handles a customer's order requests: market and pending (ES/EL) opens, full or partial closes,
 * cancelling pending orders, changing stop, take-profit and entry levels, and closing every
 * position at once. Each public entry point checks the session account, then gives changeAccount a
 * lambda that works on a draft AccountBook; the lambda's return value decides whether the draft
 * change is kept. Inside, openBill, closeBill with closePart, and changeLevels write bill, history
 * and fund rows and encode the touched records into the ChangeSet pushes. Bills are given State 1
 * when opened at market, 2 when pending, 3 once fully closed and 4 when cancelled.
 */
#include "server/trading/TradingEngine.h"

#include "core/Gbk.h"
#include "model/Rounding.h"
#include "serial/TSerializer.h"

#include <cmath>
#include <limits>

namespace zepora::dealer {

using namespace zepora::model;

namespace {
// Tolerance for price and margin comparisons, so values that are equal up to floating rounding
// pass the checks.
constexpr double kEps = 1e-9;
// How far, in pips, a market order's expected price may lie from the fill before it is refused.
constexpr int kMaxDeviationPips = 100;
// Lot cap per order; together with the 64-bit product test in checkOpen it keeps Amount = Qty *
// UnitSize within int32.
constexpr std::int32_t kMaxQty = 100000;

// A refused answer carrying result code `c`; the price stays 0, and billId is empty for requests
// that have no bill yet.
TradeResult refused(int c, const std::string& billId = {})
{
    TradeResult r;
    r.billId = billId;
    r.status = kStatusRefused;
    r.code = static_cast<std::uint16_t>(c);
    return r;
}

// A done answer; its code stays 0.
TradeResult done(const std::string& billId, double price)
{
    TradeResult r;
    r.billId = billId;
    r.price = price;
    r.status = kStatusDone;
    return r;
}
} // namespace

// A product needs CanTrade 1, State 1 and a positive bid. After that, the first company parameter
// row matching the account's company and the symbol, compared without regard to case, decides.
// With no such row the product is tradable.
bool TradingEngine::tradable(const TCustomerItem& c, const TProductItem& p) const
{
    if (p.CanTrade != 1 || p.State != 1 || p.Bid <= 0) return false;
    for (const auto& cp : m_compParams)
        if (upperKey(cp->CompId) == upperKey(c.CompId) && upperKey(cp->Symbol) == upperKey(p.Symbol))
            return cp->CanTrade == 1;
    return true;
}

// Stop-loss and take-profit must lie on the losing and winning side of `basePrice` by the product's
// minimum distances; 0 means none.
int TradingEngine::checkLevels(const TProductItem& p, int itype, double basePrice, double stop, double limit,
                               bool pending) const
{
    // 0 means no level and passes; negative or non-finite levels are refused outright.
    if (stop < 0 || limit < 0 || !std::isfinite(stop) || !std::isfinite(limit)) return code::kRefused;
    // checkOpen admits only itype 0 (sell) and 1 (buy).
    const bool sell = itype == 0;
    const double stopGap = p.StopPips * p.dUnit, limitGap = p.LimitPips * p.dUnit;
    // A position's levels are measured from its closing price; a pending order's from its entry.
    const double base = pending ? basePrice : (sell ? p.Ask : p.Bid);
    // Example: a sell position with Ask 1.2000, StopPips 10 and dUnit 0.0001 needs a stop of at
    // least 1.2010, so 1.2005 is refused. A buy's stop must be at most base minus the gap.
    if (stop > 0 && (sell ? stop < base + stopGap - kEps : stop > base - stopGap + kEps)) return code::kRefused;
    // Mirror of the stop rule: a sell's limit must be at most base minus the gap, and a buy's at
    // least base plus it.
    if (limit > 0 && (sell ? limit > base - limitGap + kEps : limit < base + limitGap - kEps)) return code::kRefused;
    return 0;
}

double TradingEngine::requiredMargin(const TCustomerItem& c, const TProductItem& p, std::int32_t amount) const
{
    // A leverage of 0 or less counts as 1, which avoids dividing by zero.
    const int leverage = c.Leverage > 0 ? c.Leverage : 1;
    // Example: amount 100000, leverage 100 and MRate 1.25 give 1250.00.
    return RoundTo(static_cast<double>(amount) / leverage * p.MRate, 2);
}

int TradingEngine::checkOpen(const TCustomerItem& c, const TProductItem& p, const TCustBillItem& req) const
{
    // The account must be in state 1 and allowed to trade.
    if (c.State != 1 || c.bCanTrade != 1) return code::kBadAccount;
    if (!tradable(c, p) || p.bCanOpen != 1) return code::kBadProduct;
    if (req.itype != 0 && req.itype != 1) return code::kUnknownKind;
    // Same formula as fillBill's UnitSize, truncated to an integer. Example: UnitSize 10000 with
    // DAmount 100000 gives 10000 units per lot.
    const std::int32_t unit = static_cast<std::int32_t>(c.UnitSize / 100000.0 * p.DAmount);
    // The product is taken in 64 bits so that the later Amount fits int32. 100000 lots of 100000
    // units (1e10) is refused with kBadQty.
    if (req.Qty <= 0 || req.Qty > kMaxQty || unit <= 0 ||
        static_cast<std::int64_t>(req.Qty) * unit > std::numeric_limits<std::int32_t>::max())
        return code::kBadQty;
    return 0;
}

// Expects b.Qty already set, because Amount and from it margin and commission follow from it.
// Example: Comm 5, Amount 200000 and DAmount 100000 give a commission of 10.00.
void TradingEngine::fillBill(TCustBillItem& b, const TCustomerItem& c, const TProductItem& p, double price)
{
    b.Symbol = p.Symbol;
    b.CustId = c.CustId;
    b.CustName = c.FirstName;
    b.CompId = c.CompId;
    b.dUnit = p.dUnit;
    b.UnitSize = static_cast<std::int32_t>(c.UnitSize / 100000.0 * p.DAmount);
    b.Amount = b.Qty * b.UnitSize;
    b.CloseQty = 0;
    b.CloseAmount = 0;
    b.Leverage = c.Leverage > 0 ? c.Leverage : 1;
    b.OpenPrice = price;
    b.usedMrg = requiredMargin(c, p, b.Amount);
    b.Comm = RoundTo(p.Comm * b.Amount / (p.DAmount > 0 ? p.DAmount : 1), 2);
    b.dtOpen = now();
}

TradeResult TradingEngine::newOrder(const std::string& sessionCust, const TCustBillItem& req, ChangeSet& changes)
{
    const TCustomerItem* c = customer(sessionCust);
    // A CustId in the request, when present, must name the signed-in account (case ignored).
    if (!c || (!req.CustId.empty() && upperKey(req.CustId) != upperKey(sessionCust))) return refused(code::kBadAccount);
    const TProductItem* p = product(req.Symbol);
    if (!p) return refused(code::kBadProduct);
    if (const int rc = checkOpen(*c, *p, req)) return refused(rc);
    // Stays the answer if the lambda never assigns r.
    TradeResult r = refused(code::kTradeUnknown);
    changeAccount(sessionCust, [&](AccountBook& draft, ChangeSet& pushes) {
        r = openBill(draft, req, pushes);
        // A refused open returns false, so the draft with its written rows is dropped.
        return r.ok();
    }, changes);
    return r;
}

// A new bill of the account in `draft`: checked against the market and the account's margin, then
// written with its commission.
TradeResult TradingEngine::openBill(AccountBook& draft, const TCustBillItem& req, ChangeSet& pushes)
{
    // Relies on newOrder having already found the customer and the product, so neither pointer is
    // checked again here.
    TCustomerItem& c = *draft.customer;
    const TProductItem& p = *product(req.Symbol);
    const bool buy = req.itype == 1;
    auto b = std::make_unique<TCustBillItem>();
    b->itype = req.itype;
    b->Qty = req.Qty;
    b->Stop = req.Stop;
    b->Limit = req.Limit;
    b->validDt = req.validDt;
    // Refreshes the draft's usable margin at current prices before the margin checks below.
    recalc(draft);
    if (req.stype == "MO") {
        const double fill = buy ? p.Ask : p.Bid;
        // A positive OpenPrice is the price the terminal showed. Example: with dUnit 0.0001 it may
        // differ from the fill by at most 0.0100.
        if (req.OpenPrice > 0 && std::fabs(req.OpenPrice - fill) > kMaxDeviationPips * p.dUnit + kEps)
            return refused(code::kPriceChanged);
        if (const int rc = checkLevels(p, req.itype, fill, req.Stop, req.Limit, false)) return refused(rc);
        b->stype = "MO";
        b->State = 1;
        fillBill(*b, c, p, fill);
        b->Price = fill;
        // Margin and the opening commission together must fit in the usable margin.
        if (b->usedMrg + b->Comm > c.usblMrg + kEps) return refused(code::kMargin);
    } else if (req.stype == "ES" || req.stype == "EL") {
        if (sysParamFlag("DisablePendBill")) return refused(code::kRefused);
        const double entry = RoundTo(req.OpenPrice, p.Digit);
        if (entry <= 0 || !std::isfinite(req.OpenPrice)) return refused(code::kBadBill);
        const double market = buy ? p.Ask : p.Bid, gap = p.HangPips * p.dUnit;
        // A buy ES and a sell EL must lie HangPips above the market, the other two cases below it.
        // Example: buy ES with Ask 1.2000, HangPips 5 and dUnit 0.0001 needs an entry of at least
        // 1.2005.
        const bool above = req.stype == (buy ? "ES" : "EL");
        if (above ? entry < market + gap - kEps : entry > market - gap + kEps) return refused(code::kPriceChanged);
        if (const int rc = checkLevels(p, req.itype, entry, req.Stop, req.Limit, true)) return refused(rc);
        b->stype = req.stype;
        b->State = 2;
        fillBill(*b, c, p, entry);
        // Price keeps the market at placement, while OpenPrice (set by fillBill) is the entry.
        b->Price = market;
        b->Comm = 0; // charged when the order fills
        // Pending margin is checked only under PendBillUseMrg=1, the same switch under which
        // recalc counts it.
        if (sysParamInt("PendBillUseMrg", 0) == 1 && b->usedMrg > c.usblMrg + kEps) return refused(code::kMargin);
    } else {
        return refused(code::kUnknownKind);
    }
    b->BillId = nextBillId();
    // BillId is the decimal number from nextBillId; FId keeps its last nine digits, e.g.
    // 1234567890123 gives 567890123.
    b->FId = static_cast<std::int32_t>(std::stoll(b->BillId) % 1000000000);
    // Only bills opened at once are charged here; pending ones carry Comm 0.
    if (b->State == 1 && b->Comm > 0) addFund(draft, "CF", -b->Comm, b.get(), core::Utf8ToGbk("开仓手续费"));
    saveBill(*b);
    serial::encodeRecord(*b, b->State == 1 ? pushes.openBills : pushes.pendingBills);
    pushes.account = true;
    const TradeResult r = done(b->BillId, b->OpenPrice);
    // Moved into the draft last, after the result and pushes have read from it.
    draft.bills[b->BillId] = std::move(b);
    return r;
}

// Books `qty` lots of `b` closed at `price`. Example: a buy of 1 lot with UnitSize 100000, open
// 1.2000, close 1.2050 and Rate 1 gives d 0.0050, a P/L of 500.00 and PIPS 50.
void TradingEngine::closePart(AccountBook& draft, TCustBillItem& b, std::int32_t qty, double price,
                              const std::string& des, ChangeSet& changes)
{
    const TProductItem* p = product(b.Symbol);
    // With the product unknown, Rate is 1 and no closing commission is charged.
    const double rate = p ? p->Rate : 1.0;
    const std::int32_t amount = qty * b.UnitSize;
    const double d = b.itype == 0 ? b.OpenPrice - price : price - b.OpenPrice;
    const double pl = RoundTo(amount * rate * d, 2);
    const double commClose = p ? RoundTo(p->COMMCLOSE * amount / (p->DAmount > 0 ? p->DAmount : 1), 2) : 0;
    // Taken before CloseAmount grows, so the margin release below can use the share that was open.
    const std::int32_t openBefore = b.Amount - b.CloseAmount;

    TCustHistoryItem h;
    h.FID = static_cast<std::int32_t>(m_store.nextNumber("history", 1));
    h.OPENBILLID = b.BillId;
    h.CLOSEBILLID = nextBillId();
    h.CUSTID = b.CustId;
    h.SYMBOL = b.Symbol;
    h.ITYPE = b.itype;
    h.QTY = qty;
    h.DUNIT = b.dUnit;
    h.UNITSIZE = b.UnitSize;
    h.AMOUNT = amount;
    h.OPENPRICE = b.OpenPrice;
    h.OPENDT = b.dtOpen;
    h.CLOSEPRICE = price;
    h.CLOSEDT = now();
    h.Stop = b.Stop;
    h.Limit = b.Limit;
    h.PIPS = b.dUnit > 0 ? static_cast<std::int32_t>(RoundHalfEven(d / b.dUnit)) : 0;
    h.MTMPL = pl;
    // The opening commission is shared out by closed amount, then the closing one is added.
    // Example: Comm 10, Amount 200000 and 100000 closed give 5.00 plus commClose.
    h.Comm = RoundTo(b.Comm * amount / (b.Amount > 0 ? b.Amount : 1) + commClose, 2);
    h.Netpl = RoundTo(pl - h.Comm, 2);
    h.LEVERAGE = b.Leverage;
    h.STATE = 3;
    h.CustName = b.CustName;
    h.CompId = b.CompId;
    h.reserved_3 = des;
    m_store.history().upsert(h);
    serial::encodeRecord(h, changes.history);

    b.ClosePrice = price;
    // A P/L of exactly 0 writes no fund row.
    if (pl != 0) addFund(draft, "PL", pl, &b, des);
    if (commClose > 0) addFund(draft, "CF", -commClose, &b, core::Utf8ToGbk("平仓手续费"));
    b.CloseQty += qty;
    b.CloseAmount += amount;
    // Margin shrinks with the open share. Example: usedMrg 2000 with 200000 open and 100000 closed
    // leaves 1000.00.
    b.usedMrg = openBefore > 0 ? RoundTo(b.usedMrg * (openBefore - amount) / openBefore, 2) : 0;
    if (b.CloseQty >= b.Qty) b.State = 3;
    saveBill(b);
    changes.account = true;
    // Encoded into openBills even when the close was in full and State is now 3.
    serial::encodeRecord(b, changes.openBills);
}

// Closes `qty` of an open bill of the account in `draft` at the market; a bill closed in full leaves the book.
TradeResult TradingEngine::closeBill(AccountBook& draft, const std::string& billId, std::int32_t qty, ChangeSet& changes)
{
    auto it = draft.bills.find(billId);
    // Only open bills (State 1) close; a missing or pending bill answers kAlreadyClosed.
    if (it == draft.bills.end() || it->second->State != 1) return refused(code::kAlreadyClosed, billId);
    TCustBillItem& b = *it->second;
    const TProductItem* p = product(b.Symbol);
    if (!p || p->bCanClose != 1 || p->Bid <= 0) return refused(code::kBadProduct, b.BillId);
    // qty must be positive and no more than the lots still open.
    if (qty <= 0 || qty > b.Qty - b.CloseQty) return refused(code::kBadQty, b.BillId);
    // A buy closes at Bid, a sell at Ask.
    const double price = b.itype == 1 ? p->Bid : p->Ask;
    closePart(draft, b, qty, price, core::Utf8ToGbk("平仓"), changes);
    // Erased only after closePart, since `b` refers to the map's element.
    if (b.State == 3) draft.bills.erase(it);
    return done(billId, price);
}

TradeResult TradingEngine::closeOrder(const std::string& sessionCust, const TCustBillItem& req, ChangeSet& changes)
{
    if (!customer(sessionCust)) return refused(code::kBadAccount);
    // RefBillId names the position to close, and req.Qty gives the lots.
    if (req.RefBillId.empty()) return refused(code::kBadBill);
    TradeResult r = refused(code::kAlreadyClosed, req.RefBillId);
    changeAccount(sessionCust, [&](AccountBook& draft, ChangeSet& pushes) {
        r = closeBill(draft, req.RefBillId, req.Qty, pushes);
        return r.ok();
    }, changes);
    return r;
}

TradeResult TradingEngine::cancelOrder(const std::string& sessionCust, const TCustBillItem& req, ChangeSet& changes)
{
    if (!customer(sessionCust)) return refused(code::kBadAccount);
    TradeResult r = refused(code::kNotPending, req.BillId);
    changeAccount(sessionCust, [&](AccountBook& draft, ChangeSet& pushes) {
        auto it = draft.bills.find(req.BillId);
        // A bill missing from the draft leaves r at kNotPending.
        if (it == draft.bills.end()) return false;
        TCustBillItem& b = *it->second;
        // Only pending bills (State 2) can be cancelled.
        if (b.State != 2) {
            r = refused(code::kCannotCancel, b.BillId);
            return false;
        }
        // A cancelled bill gets State 4 and leaves the book.
        b.State = 4;
        saveBill(b);
        serial::encodeRecord(b, pushes.pendingBills);
        pushes.account = true;
        r = done(b.BillId, b.OpenPrice);
        draft.bills.erase(it);
        return true;
    }, changes);
    return r;
}

TradeResult TradingEngine::modifyOrder(const std::string& sessionCust, const TCustBillItem& req, ChangeSet& changes)
{
    if (!customer(sessionCust)) return refused(code::kBadAccount);
    TradeResult r = refused(code::kBadBill, req.BillId);
    changeAccount(sessionCust, [&](AccountBook& draft, ChangeSet& pushes) {
        auto it = draft.bills.find(req.BillId);
        // An unknown bill leaves r at kBadBill.
        if (it == draft.bills.end()) return false;
        r = changeLevels(draft, *it->second, req, pushes);
        return r.ok();
    }, changes);
    return r;
}

// New stop, take-profit and (for a pending order) entry of a bill in `draft`.
TradeResult TradingEngine::changeLevels(AccountBook& draft, TCustBillItem& b, const TCustBillItem& req, ChangeSet& pushes)
{
    const TProductItem* p = product(b.Symbol);
    if (!p) return refused(code::kBadProduct, b.BillId);
    const bool pending = b.State == 2;
    double entry = b.OpenPrice;
    // The terminal sends the whole order back with only its levels changed: an entry price or a level
    // the order already has is not measured against today's market again, as the terminal does not.
    if (pending && req.OpenPrice > 0 && std::isfinite(req.OpenPrice) &&
        RoundTo(req.OpenPrice, p->Digit) != b.OpenPrice) {
        entry = RoundTo(req.OpenPrice, p->Digit);
        const bool buy = b.itype == 1;
        const double market = buy ? p->Ask : p->Bid, gap = p->HangPips * p->dUnit;
        const bool above = b.stype == (buy ? "ES" : "EL");
        if (above ? entry < market + gap - kEps : entry > market - gap + kEps) return refused(code::kPriceChanged, b.BillId);
    }
    const bool entryMoved = entry != b.OpenPrice;
    // A level resent unchanged, with the entry unmoved, goes to checkLevels as 0 and is skipped,
    // so a stop that prices have since come close to stays accepted.
    const double newStop = req.Stop == b.Stop && !entryMoved ? 0 : req.Stop;
    const double newLimit = req.Limit == b.Limit && !entryMoved ? 0 : req.Limit;
    if (const int rc = checkLevels(*p, b.itype, entry, newStop, newLimit, pending)) return refused(rc, b.BillId);
    // The request's levels are stored as sent, including those zeroed for the check.
    b.Stop = req.Stop;
    b.Limit = req.Limit;
    if (pending) {
        b.OpenPrice = entry;
        // Margin is redone from the current MRate and leverage; the entry price does not enter it.
        b.usedMrg = requiredMargin(*draft.customer, *p, b.Amount);
    }
    // Refreshes ClosePrice and, for an open bill, pips and MTMpl before saving.
    recalcBill(b);
    saveBill(b);
    serial::encodeRecord(b, pending ? pushes.pendingBills : pushes.openBills);
    return done(b.BillId, b.OpenPrice);
}

std::vector<TradeResult> TradingEngine::closeAll(const std::string& sessionCust, ChangeSet& changes)
{
    std::vector<TradeResult> results;
    if (!customer(sessionCust)) return results;
    // One request, one transaction: all the positions close or none does.
    changeAccount(sessionCust, [&](AccountBook& draft, ChangeSet& pushes) {
        // Ids are collected first, because closeBill erases fully closed bills from draft.bills
        // during the loop.
        std::vector<std::pair<std::string, std::int32_t>> open;
        for (auto& [id, b] : draft.bills)
            if (b->State == 1) open.emplace_back(id, b->Qty - b->CloseQty);
        for (const auto& [id, qty] : open) results.push_back(closeBill(draft, id, qty, pushes));
        // The change is kept whenever any close produced pushes. `results` holds one answer per
        // open bill, in bill-id order.
        return !pushes.empty();
    }, changes);
    return results;
}

} // namespace zepora::dealer
