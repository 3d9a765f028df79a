/*
 * Holds the account changes of the trading engine. changeAccount runs a change on a copy of the
 * account book inside a store transaction and takes it into memory only after the commit, while
 * changeCustomer writes the account row alone. addFund records one money movement as a fund row
 * and moves the balance. Login, registration and password change are built on these. ChangeSet
 * gathers what a change produced, so several changes can be merged before they are pushed.
 */
#include "server/trading/TradingEngine.h"

#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/PasswordDigest.h"
#include "model/Rounding.h"
#include "model/TCustFundItem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zepora::dealer {

using namespace zepora::model;

namespace {
std::string lowerText(std::string s)
{
    // Lowercases byte by byte; the cast to unsigned char keeps bytes above 127 valid input for
    // tolower.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isDigest(const std::string& s)
{
    // A digest here is exactly 16 characters of 0-9 and a-f; callers lower the text first, so
    // uppercase hex passes too.
    return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

// Profile fields of a registration are kept short: they come from anyone who can connect.
std::string clip(const std::string& s, std::size_t n) { return s.size() <= n ? s : s.substr(0, n); }
} // namespace

void ChangeSet::append(const ChangeSet& later)
{
    // The first non-empty customer id is kept; later ids are not compared.
    if (custId.empty()) custId = later.custId;
    // The encoded bills and history of the later set are appended after these, and the account
    // flag is set if either set has it.
    openBills += later.openBills;
    pendingBills += later.pendingBills;
    history += later.history;
    account = account || later.account;
}

bool TradingEngine::changeAccount(const std::string& custId, const AccountChange& change, ChangeSet& changes)
{
    AccountBook* book = findBook(custId);
    if (!book) return false;
    // If the change returns false or anything throws, tx rolls back in its destructor and the book
    // keeps its old objects untouched.
    AccountBook draft = book->copy();
    ChangeSet pushes;
    // The transaction opens before the change, so fund rows and bills the change writes commit
    // together with the customer row.
    SqlTransaction tx(m_store.db());
    if (!change(draft, pushes)) return false;
    // The draft is recalculated after the change and before saveCustomer writes its account row.
    recalc(draft);
    saveCustomer(*draft.customer);
    tx.commit();
    // Only after the commit is the draft taken into the book; a failed commit throws before this
    // line, and memory keeps matching the store.
    book->take(draft);
    if (!pushes.empty()) {
        // The id is taken from the book, so pushes carry the stored spelling rather than the
        // caller's.
        pushes.custId = book->customer->CustId;
        changes.append(pushes);
    }
    return true;
}

// A change of the account row alone: one statement, so atomic by itself; memory follows the stored row.
void TradingEngine::changeCustomer(const std::string& custId, const std::function<void(TCustomerItem&)>& change)
{
    AccountBook* book = findBook(custId);
    if (!book) return;
    TCustomerItem draft;
    // Works on a copy and writes back only after saveCustomer returns; if saveCustomer throws, the
    // in-memory account is untouched.
    book->customer->AssignTo(draft);
    change(draft);
    saveCustomer(draft);
    draft.AssignTo(*book->customer);
}

void TradingEngine::addFund(AccountBook& draft, const char* type, double amount, const TCustBillItem* bill,
                            const std::string& des)
{
    TCustomerItem& c = *draft.customer;
    TCustFundItem f;
    // Each fund row takes the next number of the "fund" sequence.
    f.FID = static_cast<std::int32_t>(m_store.nextNumber("fund", 1));
    f.CUSTID = c.CustId;
    f.FUNDTYPE = type;
    f.DES = des;
    // Example: balance 1000 and amount 50.004, which rounds to 50.00, give LASTAMOUNT 1050.00, and
    // that becomes the new balance.
    f.BEFAMOUNT = c.Balance;
    f.AMOUNT = RoundTo(amount, 2);
    f.LASTAMOUNT = RoundTo(c.Balance + f.AMOUNT, 2);
    f.DTLOG = now();
    f.ACTIVE = 1;
    f.CustName = c.FirstName;
    f.CompId = c.CompId;
    // With a bill, the row also carries that bill's trade details, and DTCLOSE is set to the log
    // time.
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
    c.Balance = f.LASTAMOUNT;
}

void TradingEngine::logStoreError(const char* what, const std::string& custId, const std::exception& e) const
{
    std::fprintf(stderr, "dealer: %s of %s not done, store error: %s\n", what, custId.c_str(), e.what());
    core::WriteLogFmt("dealer: %s of %s not done, store error: %s", what, custId.c_str(), e.what());
}

int TradingEngine::login(const std::string& custId, const std::string& digest, std::string& canonicalId)
{
    if (custId.empty()) return code::kAccountEmpty;
    const TCustomerItem* c = customer(custId);
    if (!c) return code::kNoAccount;
    // Only accounts with State 1 may log in.
    if (c->State != 1) return code::kDisabled;
    // Digests are compared case-insensitively.
    if (lowerText(digest) != lowerText(c->password)) return code::kBadPassword;
    canonicalId = c->CustId;
    const double at = now();
    // The login time is stored through changeCustomer, which writes the row before memory.
    changeCustomer(custId, [at](TCustomerItem& draft) { draft.dtLogin = at; });
    return 0;
}

int TradingEngine::registerCustomer(const TCustomerItem& req, std::string& newId)
{
    const std::string name = req.FirstName;
    // A name made only of spaces and tabs counts as empty.
    if (name.find_first_not_of(" \t") == std::string::npos) return code::kNameEmpty;
    TCompanyItem* comp = nullptr;
    // The account joins the first Grade 1 company in the map's order.
    for (auto& [id, c] : m_companies)
        if (c->Grade == 1 && !comp) comp = c.get();
    if (!comp) return code::kRegisterFailed;
    AccountBook draft;
    draft.customer = std::make_unique<TCustomerItem>();
    TCustomerItem& c = *draft.customer;
    SqlTransaction tx(m_store.db());
    // Ids are drawn again until one matches no existing account.
    do {
        c.CustId = "DEMO" + std::to_string(m_store.nextNumber("demo", 6));
    } while (customer(c.CustId));
    // iCustId is one more than the number of books held.
    c.iCustId = static_cast<std::int32_t>(m_books.size() + 1);
    c.password = core::PasswordDigest(lowerText(c.CustId)); // a practice account's password is its id
    c.itype = 0;
    c.CompId = comp->CompId;
    c.FirstName = clip(name, 64);
    c.IDCard = clip(req.IDCard, 32);
    c.Area = clip(req.Area, 64);
    c.Address = clip(req.Address, 200);
    c.Tel = clip(req.Tel, 32);
    c.Mobile = clip(req.Mobile, 32);
    c.Email = clip(req.Email, 100);
    c.State = 1;
    c.bCanFund = 1;
    c.bCanTrade = 1;
    c.dtOpen = now();
    c.Currency = "USD";
    c.UnitSize = 10000;
    c.Leverage = 100;
    c.DefaultQty = 1;
    // The opening deposit is written as a fund row, so addFund adds 100000.00 to the balance.
    addFund(draft, "DP", 100000.0, nullptr, core::Utf8ToGbk("开户入金"));
    recalc(draft);
    saveCustomer(c);
    tx.commit();
    newId = c.CustId;
    // The book is added only after the commit, keyed by the upper-cased id.
    m_books[upperKey(newId)] = std::move(draft);
    return 0;
}

int TradingEngine::changePassword(const std::string& sessionCust, const std::string& custId, int kind,
                                  const std::string& digest)
{
    // Every failure returns the same code: an unknown account, an id other than the session's, a
    // kind other than 0, or a text that is not a 16-character hex digest.
    if (!customer(custId) || upperKey(custId) != upperKey(sessionCust) || kind != 0 || !isDigest(lowerText(digest)))
        return code::kPasswordChange;
    // Stored in lower case, the form login compares against.
    const std::string fresh = lowerText(digest);
    changeCustomer(custId, [&fresh](TCustomerItem& draft) { draft.password = fresh; });
    return 0;
}

} // namespace zepora::dealer
