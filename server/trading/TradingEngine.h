#pragma once

#include "core/Bytes.h"
#include "model/TCompParamItem.h"
#include "model/TCompanyItem.h"
#include "model/TCustBillItem.h"
#include "model/TCustHistoryItem.h"
#include "model/TCustomerItem.h"
#include "model/TProductItem.h"
#include "model/TSYSParamItem.h"
#include "server/store/DealerStore.h"
#include "server/trading/AccountBook.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zepora::dealer {

// Result codes of the message table that the dealer answers with.
namespace code {
inline constexpr int kAccountEmpty = 20002, kNoAccount = 20003, kDisabled = 20004, kBadPassword = 20005;
inline constexpr int kPasswordChange = 20006, kRegisterFailed = 20100, kNameEmpty = 20101;
inline constexpr int kTradeUnknown = 30000, kUnknownKind = 30002, kBadProduct = 30005, kBadAccount = 30006;
inline constexpr int kBadQty = 30007, kMargin = 30008, kBadBill = 30009, kAlreadyClosed = 30010;
inline constexpr int kNotPending = 30011, kCannotCancel = 30012, kRefused = 30013, kPriceChanged = 30015;
inline constexpr int kDenied = 50001, kLoginDenied = 50002;
} // namespace code

inline constexpr std::uint16_t kStatusDone = 5001;
inline constexpr std::uint16_t kStatusRefused = 5002;

// The outcome of one order operation, sent as the 24-byte trade result.
struct TradeResult {
    std::string billId;
    double price = 0;
    std::uint16_t status = kStatusRefused;
    std::uint16_t code = 0;
    bool ok() const { return status == kStatusDone; }
};

// What one operation changed for one account, already encoded for the pushes.
struct ChangeSet {
    std::string custId;
    core::Bytes openBills;    // 5105
    core::Bytes pendingBills; // 5106
    core::Bytes history;      // 5108
    bool account = false;     // 301
    bool empty() const { return openBills.empty() && pendingBills.empty() && history.empty() && !account; }
    // Adds the pushes of a later change of the same account.
    void append(const ChangeSet& later);
};

// The dealer's book: accounts, products with live prices, bills and the trading arithmetic. Plain C++.
// Every change of an account is one store transaction, and the book in memory follows only a commit.
class TradingEngine {
public:
    explicit TradingEngine(DealerStore& store);
    ~TradingEngine();

    // Day count of "now" on the dealer's clock (replaceable in tests).
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    double now() const { return m_clock(); }

    // --- reference data
    const std::vector<std::unique_ptr<model::TProductItem>>& products() const { return m_products; }
    model::TProductItem* product(const std::string& symbol) const;
    model::TCustomerItem* customer(const std::string& custId) const;
    model::TCompanyItem* company(const std::string& compId) const;
    const std::vector<std::unique_ptr<model::TCompParamItem>>& compParams() const { return m_compParams; }
    const std::vector<std::unique_ptr<model::TSYSParamItem>>& sysParams() const { return m_sysParams; }
    int sysParamInt(const std::string& name, int fallback) const;
    bool sysParamFlag(const std::string& name) const;
    void setSysParam(const std::string& name, const std::string& value);

    // --- changes of an account
    // Runs one change of an account as one store transaction. `change` works on a copy of the account's
    // book and writes the rows it adds or alters (bills, history, fund movements) as it goes; returning
    // false drops the change. The account row follows, the transaction commits, and only then does the
    // copy become the book and its pushes join `changes`. A store error rolls everything back, leaves the
    // book as it was and is thrown on (StoreError) for the caller to log. False for an unknown account
    // or a dropped change.
    using AccountChange = std::function<bool(AccountBook& draft, ChangeSet& pushes)>;
    bool changeAccount(const std::string& custId, const AccountChange& change, ChangeSet& changes);
    // A fund movement inside a change: the row is written and the draft's balance moves by `amount`.
    // `bill`, when given, is the bill the money belongs to.
    void addFund(AccountBook& draft, const char* type, double amount, const model::TCustBillItem* bill,
                 const std::string& des);

    // --- accounts
    // 0 when the digest matches the stored one, else the sign-in result code.
    int login(const std::string& custId, const std::string& digest, std::string& canonicalId);
    // 0 and the new account's id, or a result code.
    int registerCustomer(const model::TCustomerItem& request, std::string& newId);
    int changePassword(const std::string& sessionCust, const std::string& custId, int kind, const std::string& digest);

    // --- prices
    // Applies a tick to the product (prices and conversion factors); false for an unknown symbol.
    bool applyPrice(const std::string& symbol, double bid, double ask);
    // Fires pending orders, stops, limits and forced liquidations against the current prices and
    // refreshes the figures of the accounts holding `symbol` (empty: all accounts).
    std::vector<ChangeSet> processMarket(const std::string& symbol);

    // --- orders (sessionCust: the signed-in account; requests naming another account are refused)
    TradeResult newOrder(const std::string& sessionCust, const model::TCustBillItem& req, ChangeSet& changes);
    TradeResult closeOrder(const std::string& sessionCust, const model::TCustBillItem& req, ChangeSet& changes);
    TradeResult cancelOrder(const std::string& sessionCust, const model::TCustBillItem& req, ChangeSet& changes);
    TradeResult modifyOrder(const std::string& sessionCust, const model::TCustBillItem& req, ChangeSet& changes);
    std::vector<TradeResult> closeAll(const std::string& sessionCust, ChangeSet& changes);

    // The overnight charge of every open position (the product's PrmBuy or PrmSell per lot, positive =
    // the customer pays), booked as a "PF" fund movement; once per server day, one transaction per
    // account. An account whose change the store refused stays due for retryOvernight().
    std::vector<ChangeSet> chargeOvernight();
    std::vector<ChangeSet> retryOvernight();
    bool overnightDue() const { return !m_overnightDue.empty(); }

    // --- money moved by the operator
    // A fund movement of `type` (DP deposit, WH withdrawal, AD adjustment, DV dividend, or another fund
    // type code): the balance moves by `amount` (a withdrawal, given positive, takes it off; it may not
    // exceed the usable margin), the fund record is written, and the account is to be pushed. False with
    // `error` for an unknown account or type or an amount of 0.
    bool fundMovement(const std::string& custId, const std::string& type, double amount, const std::string& des,
                      ChangeSet& changes, std::string& error);
    // The daily dividend: "SYSBalancePF" ten-thousandths of every positive balance, booked as "DV"; one
    // transaction per account. An account whose change the store refused stays due for retryDividends().
    std::vector<ChangeSet> creditDividends();
    std::vector<ChangeSet> retryDividends();
    bool dividendsDue() const { return !m_dividendDue.empty(); }
    // "SYSBalancePF" as a number; 0 when it is missing, not in force or not a number.
    double dividendRate() const;

    // --- queries (records back to back)
    std::vector<const model::TCustBillItem*> billsOf(const std::string& custId, int state, const std::string& symbol) const;
    core::Bytes queryHistory(const std::string& custId, double from, double to);
    core::Bytes queryFunds(const std::string& custId, double from, double to, const std::string& fundType);
    core::Bytes queryFundSumms(const std::string& custId, double from, double to);

    // Recomputes the figures of an account of the book from its open bills (figures only: nothing is stored).
    void recalcAccount(model::TCustomerItem& c);
    double riskRate(const model::TCustomerItem& c) const;

    DealerStore& store() { return m_store; }

private:
    using Bills = std::map<std::string, std::unique_ptr<model::TCustBillItem>>;
    void loadFromStore();
    AccountBook* findBook(const std::string& custId);
    void changeCustomer(const std::string& custId, const std::function<void(model::TCustomerItem&)>& change);
    void recalc(AccountBook& book);
    void updateRates(model::TProductItem& p);
    double usdPrice(const std::string& symbol) const;
    double crossMidPrice(const std::string& symbol) const;
    void recalcBill(model::TCustBillItem& b) const;
    bool tradable(const model::TCustomerItem& c, const model::TProductItem& p) const;
    int checkLevels(const model::TProductItem& p, int itype, double basePrice, double stop, double limit, bool pending) const;
    int checkOpen(const model::TCustomerItem& c, const model::TProductItem& p, const model::TCustBillItem& req) const;
    TradeResult openBill(AccountBook& draft, const model::TCustBillItem& req, ChangeSet& pushes);
    double requiredMargin(const model::TCustomerItem& c, const model::TProductItem& p, std::int32_t amount) const;
    void fillBill(model::TCustBillItem& b, const model::TCustomerItem& c, const model::TProductItem& p, double price);
    std::string nextBillId();
    void closePart(AccountBook& draft, model::TCustBillItem& b, std::int32_t qty, double price, const std::string& des,
                   ChangeSet& changes);
    TradeResult closeBill(AccountBook& draft, const std::string& billId, std::int32_t qty, ChangeSet& changes);
    TradeResult changeLevels(AccountBook& draft, model::TCustBillItem& b, const model::TCustBillItem& req,
                             ChangeSet& pushes);
    void saveBill(const model::TCustBillItem& b);
    void saveCustomer(const model::TCustomerItem& c);
    bool due(AccountBook& book, const std::string& symbolKey);
    bool settle(AccountBook& draft, const std::string& symbolKey, ChangeSet& changes);
    bool fireTriggers(AccountBook& draft, model::TCustBillItem& b, ChangeSet& changes);
    void liquidate(AccountBook& draft, ChangeSet& changes);
    bool chargeAccount(AccountBook& draft, ChangeSet& changes);
    void logStoreError(const char* what, const std::string& custId, const std::exception& e) const;

    DealerStore& m_store;
    std::function<double()> m_clock;
    std::vector<std::unique_ptr<model::TProductItem>> m_products;
    std::map<std::string, model::TProductItem*> m_productBySymbol;
    std::map<std::string, AccountBook> m_books; // by account id in upper case
    std::map<std::string, std::unique_ptr<model::TCompanyItem>> m_companies;
    std::vector<std::unique_ptr<model::TCompParamItem>> m_compParams;
    std::vector<std::unique_ptr<model::TSYSParamItem>> m_sysParams;
    std::set<std::string> m_overnightDue;
    std::set<std::string> m_dividendDue;
};

std::string upperKey(const std::string& s);

} // namespace zepora::dealer
