/*
 * Fills an empty store with demo content through the store's record tables, writing each row with
 * upsert. SeedFreshStore writes the companies, then the products with their company parameters,
 * then the system parameters, then six accounts with an opening fund row each, then one welcome
 * mail. Display names are converted from UTF-8 to GBK before storing, and every row ties back to
 * the dealer company kDealerCompany.
 */
#include "server/store/DealerStore.h"

#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "core/PasswordDigest.h"
#include "model/TCompParamItem.h"
#include "model/TCompanyItem.h"
#include "model/TCustFundItem.h"
#include "model/TCustomerItem.h"
#include "model/TMailItem.h"
#include "model/TProductItem.h"
#include "model/TSYSParamItem.h"

#include <cctype>
#include <string>
#include <vector>

namespace zepora::dealer {

using namespace zepora::model;
using core::Utf8ToGbk;

namespace {

// Company id shared by the dealer company, its product parameters, the accounts and their fund
// rows.
constexpr const char* kDealerCompany = "ZP01";

struct ProductSeed {
    const char* symbol;
    const char* name; // UTF-8
    int seq, itype, digit;
    double dUnit;
    int pips, dAmount;
    double bid;
    const char* currency;
    const char* desCurrency;
    const char* refSymbol;
    const char* currRefSymbol;
    int canTrade;
    double comm;
};

// Prices are where the random walk starts; the cross EURJPY follows EURUSD x USDJPY.
const ProductSeed kProducts[] = {
    {"XAUUSD", "黄金", 1, 1, 2, 0.01, 50, 100, 1950.00, "XAU", "USD", "", "", 1, 5.0},
    {"XAGUSD", "白银", 2, 1, 3, 0.001, 30, 5000, 23.500, "XAG", "USD", "", "", 1, 0},
    {"USDCNY", "美元人民币", 3, 2, 4, 0.0001, 30, 100000, 7.1200, "USD", "CNY", "", "", 1, 0},
    {"EURUSD", "欧元美元", 4, 1, 4, 0.0001, 3, 100000, 1.0850, "EUR", "USD", "", "", 1, 0},
    {"USDJPY", "美元日元", 5, 2, 2, 0.01, 3, 100000, 148.50, "USD", "JPY", "", "", 1, 0},
    {"EURJPY", "欧元日元", 6, 3, 2, 0.01, 5, 100000, 161.12, "EUR", "JPY", "USDJPY", "EURUSD", 1, 0},
    {"USOIL", "美原油", 7, 4, 2, 0.01, 5, 1000, 78.50, "OIL", "USD", "", "", 1, 0},
    {"GBPUSD", "英镑美元", 8, 1, 4, 0.0001, 3, 100000, 1.2650, "GBP", "USD", "", "", 1, 0},
    {"USDX", "美元指数", 1000, 4, 3, 0.001, 0, 1000, 104.200, "USD", "USD", "", "", 0, 0},
    {"HKDCNY", "港币人民币", 1001, 4, 4, 0.0001, 0, 100000, 0.9120, "HKD", "CNY", "", "", 0, 0},
};

// Each table row becomes one product and one company-parameter row for kDealerCompany.
void seedProducts(DealerStore& store)
{
    for (const ProductSeed& s : kProducts) {
        TProductItem p;
        p.Symbol = s.symbol;
        p.DSymbol = s.symbol; // the feed names symbols as the trading server does
        p.sName = Utf8ToGbk(s.name);
        p.Seq = s.seq;
        p.itype = s.itype;
        p.Digit = s.digit;
        p.dUnit = s.dUnit;
        p.Pips = s.pips;
        // Products with 0 pips, USDX and HKDCNY, get 0 stop, limit and hang pips; all the others
        // get 10.
        p.StopPips = p.LimitPips = p.HangPips = s.pips == 0 ? 0 : 10;
        p.DAmount = s.dAmount;
        p.Bid = s.bid;
        // The ask is the bid plus the spread: XAUUSD gives 1950.00 + 50 × 0.01 = 1950.50.
        p.Ask = s.bid + s.pips * s.dUnit;
        p.Currency = s.currency;
        p.DesCurency = s.desCurrency;
        p.RefSymbol = s.refSymbol;
        p.CurrRefSymbol = s.currRefSymbol;
        p.State = 1;
        // USDX and HKDCNY have canTrade 0, so they can be neither opened, closed nor traded.
        p.bCanOpen = p.bCanClose = p.CanTrade = s.canTrade;
        p.Comm = s.comm;
        // Overnight charge per lot: buyers of gold pay, sellers are paid a little.
        if (std::string(s.symbol) == "XAUUSD") {
            p.PRMCAL = 1;
            p.PrmBuy = 3.0;
            p.PrmSell = -1.0;
        }
        // upsert writes by the Symbol key, so each symbol has one product row.
        store.products().upsert(p);

        TCompParamItem cp;
        cp.CompId = kDealerCompany;
        cp.Symbol = s.symbol;
        // GBPUSD is the one product this company's customers may not trade.
        cp.CanTrade = std::string(s.symbol) == "GBPUSD" ? 0 : 1;
        // The company's commission per product starts equal to the product's own.
        cp.Comm = s.comm;
        store.compParams().upsert(cp);
    }
}

void seedCompanies(DealerStore& store)
{
    TCompanyItem root;
    root.CompId = "root";
    root.CName = Utf8ToGbk("泽波拉结算中心");
    root.ShortName = Utf8ToGbk("结算中心");
    root.Grade = 0;
    root.state = 1;
    root.QtyList = "0.1;0.5;1;2;5;10";
    store.companies().upsert(root);

    TCompanyItem dealer;
    dealer.CompId = kDealerCompany;
    // The dealer company hangs under root, one grade below it.
    dealer.PCompID = "root";
    dealer.Grade = 1;
    dealer.CName = Utf8ToGbk("泽波拉演示交易商");
    dealer.ShortName = Utf8ToGbk("演示交易商");
    dealer.HomePage = "http://127.0.0.1/";
    dealer.Tel = "010-00000000";
    dealer.CustIdPrefix = "DM";
    dealer.QtyList = "0.1;0.2;0.5;1;2;5";
    dealer.state = 1;
    store.companies().upsert(dealer);
}

// n is both the numeric customer id and the suffix of the display name.
void seedAccount(DealerStore& store, const std::string& id, int itype, double balance, int n)
{
    TCustomerItem c;
    c.iCustId = n;
    c.CustId = id;
    std::string lower = id;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The stored password is a digest of the id in lower case.
    c.password = core::PasswordDigest(lower);
    c.itype = itype;
    c.CompId = kDealerCompany;
    c.FirstName = Utf8ToGbk(itype == 0 ? "演示用户" : "实盘用户") + std::to_string(n);
    c.State = 1;
    c.bCanFund = 1;
    c.bCanTrade = 1;
    c.dtOpen = core::NowDateTime();
    c.Currency = "USD";
    c.UnitSize = 10000; // one lot step = 0.1 lot
    c.Leverage = 100;
    c.DefaultQty = 1;
    // Balance, equity and usblMrg all start at the opening deposit.
    c.Balance = c.Equity = c.usblMrg = balance;
    store.customers().upsert(c);

    TCustFundItem f;
    // In a fresh store the "fund" counter numbers the opening deposits 1 to 6 in account order.
    f.FID = static_cast<std::int32_t>(store.nextNumber("fund", 1));
    f.CUSTID = id;
    f.FUNDTYPE = "DP";
    f.DES = Utf8ToGbk("开户入金");
    f.BEFAMOUNT = 0;
    f.AMOUNT = balance;
    f.LASTAMOUNT = balance;
    // The deposit row carries the account's open time.
    f.DTLOG = c.dtOpen;
    f.ACTIVE = 1;
    f.CompId = kDealerCompany;
    f.CustName = c.FirstName;
    store.funds().upsert(f);
}

void seedSysParams(DealerStore& store)
{
    const std::vector<std::pair<const char*, std::string>> params = {
        {"ServerTimeZone", std::to_string(core::LocalUtcOffset())},
        {"PendBillUseMrg", "0"},
        {"BatchCloseAll", "1"},
        {"DisablePendBill", "0"},
        {"Account_ForceSell", "70"},
        {"SYSBalancePF", "1.5"},
    };
    for (const auto& [id, value] : params) {
        TSYSParamItem p;
        p.ParamId = id;
        p.ParamValue = value;
        p.State = 1;
        store.sysParams().upsert(p);
    }
}

} // namespace

void SeedFreshStore(DealerStore& store)
{
    seedCompanies(store);
    seedProducts(store);
    seedSysParams(store);
    // DEMO1 to DEMO5 are type 0 with 100000 each and ids 1 to 5; LIVE1 is type 1 with 10000 and id
    // 6.
    for (int i = 1; i <= 5; ++i) seedAccount(store, "DEMO" + std::to_string(i), 0, 100000.0, i);
    seedAccount(store, "LIVE1", 1, 10000.0, 6);

    TMailItem m;
    m.FId = 1;
    m.dt = core::NowDateTime();
    m.dtStart = m.dt;
    // The mail is shown from now until 3650 units of NowDateTime's scale later.
    m.dtEnd = m.dt + 3650;
    m.mailfrom = Utf8ToGbk("系统");
    m.subject = Utf8ToGbk("欢迎使用演示交易商");
    m.content = Utf8ToGbk("这是演示账户, 行情为模拟数据, 仅供测试使用.");
    m.state = 1;
    store.mails().upsert(m);
}

} // namespace zepora::dealer
