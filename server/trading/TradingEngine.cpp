#include "server/trading/TradingEngine.h"

#include "core/DateTimeUtils.h"
#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/PasswordDigest.h"
#include "model/Rounding.h"
#include "model/TCustFundItem.h"

#include <algorithm>
#include <cctype>

namespace zepora::dealer {

using namespace zepora::model;

std::string upperKey(const std::string& s)
{
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

namespace {
std::string lowerText(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isDigest(const std::string& s)
{
    return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

// Profile fields of a registration are kept short: they come from anyone who can connect.
std::string clip(const std::string& s, std::size_t n) { return s.size() <= n ? s : s.substr(0, n); }
} // namespace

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
    for (auto& p : m_products) updateRates(*p);
    for (auto& c : m_store.customers().selectAll<TCustomerItem>()) {
        const std::string key = upperKey(c->CustId);
        c->bOnline = 0;
        m_customers[key] = std::move(c);
    }
    for (auto& c : m_store.companies().selectAll<TCompanyItem>()) {
        const std::string key = upperKey(c->CompId);
        m_companies[key] = std::move(c);
    }
    m_compParams = m_store.compParams().selectAll<TCompParamItem>();
    m_sysParams = m_store.sysParams().selectAll<TSYSParamItem>();
    for (auto& b : m_store.bills().selectAll<TCustBillItem>("\"State\" IN (1, 2)")) {
        const std::string key = b->BillId;
        m_bills[key] = std::move(b);
    }
    for (auto& [id, c] : m_customers) recalcAccount(*c);
}

TProductItem* TradingEngine::product(const std::string& symbol) const
{
    auto it = m_productBySymbol.find(upperKey(symbol));
    return it == m_productBySymbol.end() ? nullptr : it->second;
}

TCustomerItem* TradingEngine::customer(const std::string& custId) const
{
    auto it = m_customers.find(upperKey(custId));
    return it == m_customers.end() ? nullptr : it->second.get();
}

TCompanyItem* TradingEngine::company(const std::string& compId) const
{
    auto it = m_companies.find(upperKey(compId));
    return it == m_companies.end() ? nullptr : it->second.get();
}

int TradingEngine::sysParamInt(const std::string& name, int fallback) const
{
    for (const auto& p : m_sysParams) {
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
    if (!found) {
        m_sysParams.push_back(std::make_unique<TSYSParamItem>());
        found = m_sysParams.back().get();
        found->ParamId = name;
    }
    found->ParamValue = value;
    found->State = 1;
    m_store.sysParams().upsert(*found);
}

int TradingEngine::login(const std::string& custId, const std::string& digest, std::string& canonicalId)
{
    if (custId.empty()) return code::kAccountEmpty;
    TCustomerItem* c = customer(custId);
    if (!c) return code::kNoAccount;
    if (c->State != 1) return code::kDisabled;
    if (lowerText(digest) != lowerText(c->password)) return code::kBadPassword;
    canonicalId = c->CustId;
    c->dtLogin = now();
    saveCustomer(*c);
    return 0;
}

int TradingEngine::registerCustomer(const TCustomerItem& req, std::string& newId)
{
    const std::string name = req.FirstName;
    if (name.find_first_not_of(" \t") == std::string::npos) return code::kNameEmpty;
    TCompanyItem* comp = nullptr;
    for (auto& [id, c] : m_companies)
        if (c->Grade == 1 && !comp) comp = c.get();
    if (!comp) return code::kRegisterFailed;
    std::string id;
    do {
        id = "DEMO" + std::to_string(m_store.nextNumber("demo", 6));
    } while (customer(id));
    auto c = std::make_unique<TCustomerItem>();
    c->iCustId = static_cast<std::int32_t>(m_customers.size() + 1);
    c->CustId = id;
    c->password = core::PasswordDigest(lowerText(id)); // a practice account's password is its id
    c->itype = 0;
    c->CompId = comp->CompId;
    c->FirstName = clip(name, 64);
    c->IDCard = clip(req.IDCard, 32);
    c->Area = clip(req.Area, 64);
    c->Address = clip(req.Address, 200);
    c->Tel = clip(req.Tel, 32);
    c->Mobile = clip(req.Mobile, 32);
    c->Email = clip(req.Email, 100);
    c->State = 1;
    c->bCanFund = 1;
    c->bCanTrade = 1;
    c->dtOpen = now();
    c->Currency = "USD";
    c->UnitSize = 10000;
    c->Leverage = 100;
    c->DefaultQty = 1;
    TCustomerItem& ref = *c;
    m_customers[upperKey(id)] = std::move(c);
    SqlTransaction tx(m_store.db());
    addFund(ref, "DP", 100000.0, nullptr, core::Utf8ToGbk("开户入金"));
    recalcAccount(ref);
    saveCustomer(ref);
    tx.commit();
    newId = id;
    return 0;
}

int TradingEngine::changePassword(const std::string& sessionCust, const std::string& custId, int kind,
                                  const std::string& digest)
{
    TCustomerItem* c = customer(custId);
    if (!c || upperKey(custId) != upperKey(sessionCust) || kind != 0 || !isDigest(lowerText(digest)))
        return code::kPasswordChange;
    c->password = lowerText(digest);
    saveCustomer(*c);
    return 0;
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
        p.MRate = RoundTo((p.Ask + p.Bid) / 2, p.Digit);
        break;
    case 2:
        p.Rate = p.Ask == 0 ? 1.0 : RoundTo(1.0 / p.Ask, 4);
        p.MRate = 1.0;
        break;
    case 3:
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
    if (b.State == 2) {
        b.ClosePrice = b.itype == 1 ? p->Ask : p->Bid;
        return;
    }
    b.ClosePrice = b.itype == 1 ? p->Bid : p->Ask;
    const double open = b.Amount - b.CloseAmount;
    const double d = b.itype == 0 ? b.OpenPrice - b.ClosePrice : b.ClosePrice - b.OpenPrice;
    b.pips = b.dUnit > 0 ? static_cast<std::int32_t>(RoundHalfEven(d / b.dUnit)) : 0;
    b.MTMpl = RoundTo(open * p->Rate * d, 2);
}

void TradingEngine::recalcAccount(TCustomerItem& c)
{
    const bool pendingMargin = sysParamInt("PendBillUseMrg", 0) == 1;
    double mtm = 0, used = 0;
    std::int32_t qty = 0, amount = 0, trades = 0;
    for (auto& [id, b] : m_bills) {
        if (upperKey(b->CustId) != upperKey(c.CustId)) continue;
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
    c.usblMrg = RoundTo(c.Equity - c.usedMrg, 2);
    c.usedMrgScale = c.Equity > 0 ? RoundTo(c.usedMrg / c.Equity * 100, 2) : 0;
    c.usblMrgScale = c.Equity > 0 ? RoundTo(c.usblMrg / c.Equity * 100, 2) : 0;
    c.Qty = qty;
    c.Amount = amount;
    c.OpenTrades = trades;
    c.Netpl = RoundTo(c.MTMpl - c.Comm - c.Prms, 2);
}

double TradingEngine::riskRate(const TCustomerItem& c) const
{
    if (c.usedMrg == 0) return 0;
    return RoundTo(RoundTo(c.Equity, 2) / c.usedMrg * 100, 2);
}

void TradingEngine::saveBill(const TCustBillItem& b) { m_store.bills().upsert(b); }
void TradingEngine::saveCustomer(const TCustomerItem& c) { m_store.customers().upsert(c); }

std::string TradingEngine::nextBillId() { return std::to_string(m_store.nextNumber("bill", 10000001)); }

void TradingEngine::addFund(TCustomerItem& c, const char* type, double amount, const TCustBillItem* bill,
                            const std::string& des)
{
    TCustFundItem f;
    f.FID = static_cast<std::int32_t>(m_store.nextNumber("fund", 1));
    f.CUSTID = c.CustId;
    f.FUNDTYPE = type;
    f.DES = des;
    f.BEFAMOUNT = c.Balance;
    f.AMOUNT = RoundTo(amount, 2);
    c.Balance = RoundTo(c.Balance + f.AMOUNT, 2);
    f.LASTAMOUNT = c.Balance;
    f.DTLOG = now();
    f.ACTIVE = 1;
    f.CustName = c.FirstName;
    f.CompId = c.CompId;
    if (bill) {
        f.BILLID = bill->BillId;
        f.SYMBOL = bill->Symbol;
        f.ITYPE = bill->itype;
        f.QTY = bill->Qty;
        f.OPENPRICE = bill->OpenPrice;
        f.CLOSEPRICE = bill->ClosePrice;
        f.DTOPEN = bill->dtOpen;
        f.DTCLOSE = f.DTLOG;
        f.STYPE = bill->stype;
    }
    m_store.funds().upsert(f);
}

} // namespace zepora::dealer
