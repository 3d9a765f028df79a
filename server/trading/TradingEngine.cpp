/*
 * Keeps the engine's in-memory book. At construction it loads products, accounts, companies,
 * parameters and the open and pending bills from the store, keyed by upper-cased id. It keeps
 * conversion factors current as prices arrive and derives bill and account figures from prices.
 * recalc is the shared step that turns an account's bills into its MTM, equity, margin and counts;
 * it runs after loading and before order checks.
 */
#include "server/trading/TradingEngine.h"

#include "core/DateTimeUtils.h"
#include "core/DebugLog.h"
#include "model/Rounding.h"

#include <algorithm>
#include <cctype>

namespace zepora::dealer {

using namespace zepora::model;

std::string upperKey(const std::string& s)
{
    std::string out = s;
    // The cast to unsigned char keeps toupper defined for bytes above 127; the conversion is per
    // byte.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The default clock reads NowDateTime; setClock swaps it in tests.
TradingEngine::TradingEngine(DealerStore& store) : m_store(store), m_clock([] { return core::NowDateTime(); })
{
    loadFromStore();
}

TradingEngine::~TradingEngine() = default;

void TradingEngine::loadFromStore()
{
    m_products = m_store.products().selectAll<TProductItem>({}, {}, "\"Seq\", \"Symbol\"");
    for (auto& p : m_products) {
        m_productBySymbol[upperKey(p->Symbol)] = p.get();
    }
    // Runs only after every product is indexed, because itype 3 products look up their reference
    // products.
    for (auto& p : m_products) updateRates(*p);
    for (auto& c : m_store.customers().selectAll<TCustomerItem>()) {
        const std::string key = upperKey(c->CustId);
        // Every account starts offline.
        c->bOnline = 0;
        m_books[key].customer = std::move(c);
    }
    for (auto& c : m_store.companies().selectAll<TCompanyItem>()) {
        const std::string key = upperKey(c->CompId);
        m_companies[key] = std::move(c);
    }
    m_compParams = m_store.compParams().selectAll<TCompParamItem>();
    m_sysParams = m_store.sysParams().selectAll<TSYSParamItem>();
    // Only bills in state 1 or 2 are loaded; a bill whose account is missing is logged and
    // skipped.
    for (auto& b : m_store.bills().selectAll<TCustBillItem>("\"State\" IN (1, 2)")) {
        AccountBook* book = findBook(b->CustId);
        if (!book) {
            core::WriteLogFmt("dealer: bill %s of unknown account %s left out", b->BillId.c_str(), b->CustId.c_str());
            continue;
        }
        const std::string id = b->BillId;
        book->bills[id] = std::move(b);
    }
    // Figures are computed once all bills are in place.
    for (auto& [id, book] : m_books) recalc(book);
}

AccountBook* TradingEngine::findBook(const std::string& custId)
{
    auto it = m_books.find(upperKey(custId));
    return it == m_books.end() ? nullptr : &it->second;
}

TProductItem* TradingEngine::product(const std::string& symbol) const
{
    auto it = m_productBySymbol.find(upperKey(symbol));
    return it == m_productBySymbol.end() ? nullptr : it->second;
}

TCustomerItem* TradingEngine::customer(const std::string& custId) const
{
    auto it = m_books.find(upperKey(custId));
    return it == m_books.end() ? nullptr : it->second.customer.get();
}

TCompanyItem* TradingEngine::company(const std::string& compId) const
{
    auto it = m_companies.find(upperKey(compId));
    return it == m_companies.end() ? nullptr : it->second.get();
}

int TradingEngine::sysParamInt(const std::string& name, int fallback) const
{
    for (const auto& p : m_sysParams) {
        // Takes the first row in force with a matching name; a non-numeric value gives the
        // fallback.
        if (upperKey(p->ParamId) != upperKey(name) || p->State != 1) continue;
        try {
            return std::stoi(p->ParamValue);
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

bool TradingEngine::sysParamFlag(const std::string& name) const
{
    for (const auto& p : m_sysParams)
        if (upperKey(p->ParamId) == upperKey(name) && p->State == 1) return p->ParamValue == "1";
    return false;
}

void TradingEngine::setSysParam(const std::string& name, const std::string& value)
{
    TSYSParamItem* found = nullptr;
    for (auto& p : m_sysParams)
        if (upperKey(p->ParamId) == upperKey(name)) found = p.get();
    std::unique_ptr<TSYSParamItem> fresh;
    if (!found) {
        fresh = std::make_unique<TSYSParamItem>();
        fresh->ParamId = name;
        found = fresh.get();
    }
    TSYSParamItem row;
    found->AssignTo(row);
    row.ParamValue = value;
    row.State = 1;
    // If upsert throws, neither the row in memory nor m_sysParams has been touched.
    m_store.sysParams().upsert(row); // memory follows only a stored value
    row.AssignTo(*found);
    if (fresh) m_sysParams.push_back(std::move(fresh));
}

// The dealer works its conversion rates out itself rather than through the terminal's product list:
// as a peer it must stand on its own, so a fault in the terminal's rates shows up as a disagreement in
// the end-to-end tests instead of being shared by both sides.
void TradingEngine::updateRates(TProductItem& p)
{
    switch (p.itype) {
    case 1:
    case 4:
        p.Rate = 1.0;
        // itype 1 and 4: Rate 1 and MRate the mid price rounded to the product's digits.
        p.MRate = RoundTo((p.Ask + p.Bid) / 2, p.Digit);
        break;
    case 2:
        // Example: Ask 110.00 gives a Rate of 0.0091.
        p.Rate = p.Ask == 0 ? 1.0 : RoundTo(1.0 / p.Ask, 4);
        p.MRate = 1.0;
        break;
    case 3:
        // itype 3 takes Rate from the reference product via usdPrice and MRate from the cross
        // reference's mid price; other types keep their factors.
        p.Rate = RoundTo(usdPrice(p.RefSymbol), 4);
        p.MRate = RoundTo(crossMidPrice(p.CurrRefSymbol), p.Digit);
        break;
    default:
        break;
    }
}

double TradingEngine::usdPrice(const std::string& symbol) const
{
    const TProductItem* p = product(symbol);
    if (!p) return 0;
    if (p->itype == 1) return p->Bid;
    // 1/Ask, with an Ask of 0 treated as 1; types other than 1 and 2 give 0.
    if (p->itype == 2) return 1.0 / (p->Ask == 0 ? 1.0 : p->Ask);
    return 0;
}

double TradingEngine::crossMidPrice(const std::string& symbol) const
{
    const TProductItem* p = product(symbol);
    if (!p || p->itype != 1) return 0;
    return RoundTo((p->Ask + p->Bid) / 2, 4);
}

bool TradingEngine::applyPrice(const std::string& symbol, double bid, double ask)
{
    TProductItem* p = product(symbol);
    if (!p) return false;
    // Prices are rounded to the product's digits before the factors are redone.
    p->Bid = RoundTo(bid, p->Digit);
    p->Ask = RoundTo(ask, p->Digit);
    updateRates(*p);
    // Crosses convert through other products: keep their factors current too.
    for (auto& other : m_products)
        if (other->itype == 3 && (upperKey(other->RefSymbol) == upperKey(symbol) ||
                                  upperKey(other->CurrRefSymbol) == upperKey(symbol)))
            updateRates(*other);
    return true;
}

void TradingEngine::recalcBill(TCustBillItem& b) const
{
    const TProductItem* p = product(b.Symbol);
    if (!p) return;
    // A pending bill shows its entry-side market (Ask for a buy) and gets no P/L.
    if (b.State == 2) {
        b.ClosePrice = b.itype == 1 ? p->Ask : p->Bid;
        return;
    }
    b.ClosePrice = b.itype == 1 ? p->Bid : p->Ask;
    const double open = b.Amount - b.CloseAmount;
    const double d = b.itype == 0 ? b.OpenPrice - b.ClosePrice : b.ClosePrice - b.OpenPrice;
    b.pips = b.dUnit > 0 ? static_cast<std::int32_t>(RoundHalfEven(d / b.dUnit)) : 0;
    // Example: a sell opened at 1.2000 with Ask 1.1980, 100000 open, dUnit 0.0001 and Rate 1 gives
    // d 0.0020, 20 pips and an MTMpl of 200.00.
    b.MTMpl = RoundTo(open * p->Rate * d, 2);
}

void TradingEngine::recalc(AccountBook& book)
{
    TCustomerItem& c = *book.customer;
    const bool pendingMargin = sysParamInt("PendBillUseMrg", 0) == 1;
    double mtm = 0, used = 0;
    std::int32_t qty = 0, amount = 0, trades = 0;
    for (auto& [id, b] : book.bills) {
        recalcBill(*b);
        if (b->State == 1) {
            mtm += b->MTMpl;
            used += b->usedMrg;
            qty += b->Qty - b->CloseQty;
            amount += b->Amount - b->CloseAmount;
            ++trades;
        } else if (pendingMargin) {
            used += b->usedMrg;
        }
    }
    c.MTMpl = RoundTo(mtm, 2);
    c.Equity = RoundTo(c.Balance + c.MTMpl, 2);
    c.usedMrg = RoundTo(used, 2);
    // Example: Balance 10000 and MTM -200 give Equity 9800; with 1000 used, usable is 8800 and
    // usedMrgScale is 10.20.
    c.usblMrg = RoundTo(c.Equity - c.usedMrg, 2);
    c.usedMrgScale = c.Equity > 0 ? RoundTo(c.usedMrg / c.Equity * 100, 2) : 0;
    c.usblMrgScale = c.Equity > 0 ? RoundTo(c.usblMrg / c.Equity * 100, 2) : 0;
    c.Qty = qty;
    c.Amount = amount;
    c.OpenTrades = trades;
    // Comm and Prms are taken as they stand on the account; recalc does not derive them.
    c.Netpl = RoundTo(c.MTMpl - c.Comm - c.Prms, 2);
}

void TradingEngine::recalcAccount(TCustomerItem& c)
{
    AccountBook* book = findBook(c.CustId);
    // Recalculates only when `c` is the very object the book holds, not a copy.
    if (book && book->customer.get() == &c) recalc(*book);
}

double TradingEngine::riskRate(const TCustomerItem& c) const
{
    if (c.usedMrg == 0) return 0;
    // Equity as a percentage of used margin, e.g. 9800 over 1000 gives 980.00; 0 when no margin is
    // used.
    return RoundTo(RoundTo(c.Equity, 2) / c.usedMrg * 100, 2);
}

void TradingEngine::saveBill(const TCustBillItem& b) { m_store.bills().upsert(b); }
void TradingEngine::saveCustomer(const TCustomerItem& c) { m_store.customers().upsert(c); }

// Ids are decimal strings of the store's "bill" counter, with 10000001 passed as its seed.
std::string TradingEngine::nextBillId() { return std::to_string(m_store.nextNumber("bill", 10000001)); }

} // namespace zepora::dealer
