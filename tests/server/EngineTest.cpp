/*
 * Unit tests of the trading engine, each on a fresh in-memory store whose opening accounts include
 * DEMO1 with a balance of 100000. The fixture fixes the engine's clock to a field the test can
 * move and quotes XAUUSD before the test starts. Tests send orders, closes, cancels, modifications
 * and price ticks, then check the result codes and the serialized bills, history and fund rows the
 * engine reports. price() passes each tick through applyPrice and then processMarket, and keeps
 * every change set the market step returns in pushed. decodeAll turns the concatenated records of
 * a change set or query into objects.
 */
#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "core/PasswordDigest.h"
#include "model/TCustFundItem.h"
#include "model/TCustFundSummItem.h"
#include "serial/TSerializer.h"
#include "server/store/DealerStore.h"
#include "server/trading/TradingEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zepora::dealer;
using namespace zepora::model;
using zepora::serial::decodeRecord;

namespace {

// Splits back-to-back serialized records using the byte count decodeRecord returns, advancing past
// each record until nothing is left. Empty input gives an empty vector.
template <class R>
std::vector<std::unique_ptr<R>> decodeAll(std::string_view bytes)
{
    std::vector<std::unique_ptr<R>> out;
    while (!bytes.empty()) {
        auto r = std::make_unique<R>();
        bytes.remove_prefix(decodeRecord(*r, bytes));
        out.push_back(std::move(r));
    }
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ":memory:" path gives each test its own store in its opening state, so balances and
        // bill ids do not carry over between tests.
        store = std::make_unique<DealerStore>(":memory:");
        engine = std::make_unique<TradingEngine>(*store);
        // The engine takes its time from this lambda, so a test moves time by changing clock, as
        // the close test does with clock += 0.01.
        engine->setClock([this] { return clock; });
        // Orders need a quote to fill against. Bid 1950.00 gives an XAUUSD ask of 1950.50, and the
        // expected values in the tests below are worked from that spread.
        price("XAUUSD", 1950.00);
    }

    void price(const std::string& symbol, double bid)
    {
        const TProductItem* p = engine->product(symbol);
        // The ask is the bid plus Pips times dUnit. For XAUUSD the tests show 0.50, so bid 1951.60
        // gives ask 1952.10. The product must exist, because p is used without a check.
        engine->applyPrice(symbol, bid, bid + p->Pips * p->dUnit);
        // Change sets from pending fills, stop-loss, take-profit and forced closes reach the test
        // only through this list.
        for (const ChangeSet& c : engine->processMarket(symbol)) pushed.push_back(c);
    }

    // Defaults to a market order with no levels for DEMO1. The session account passed to newOrder
    // is always DEMO1, so a different cust tests the account-mismatch refusal.
    TradeResult order(const std::string& symbol, int itype, int qty, const std::string& stype = "MO",
                      double at = 0, double stop = 0, double limit = 0, const std::string& cust = "DEMO1")
    {
        TCustBillItem req;
        req.Symbol = symbol;
        req.itype = itype;
        req.Qty = qty;
        req.stype = stype;
        req.OpenPrice = at;
        req.Stop = stop;
        req.Limit = limit;
        req.CustId = cust;
        ChangeSet c;
        // The change set is thrown away. Tests that inspect pushed bills call newOrder or
        // closeOrder themselves.
        return engine->newOrder("DEMO1", req, c);
    }

    // RefBillId names the bill being closed and Qty the lot steps to close. stype "CT" marks the
    // request as a close.
    TradeResult close(const std::string& billId, int qty, ChangeSet& c)
    {
        TCustBillItem req;
        req.RefBillId = billId;
        req.Qty = qty;
        req.stype = "CT";
        return engine->closeOrder("DEMO1", req, c);
    }

    // The account must exist, because the pointer is used without a check.
    TCustomerItem& demo1() { return *engine->customer("DEMO1"); }

    double clock = zepora::core::NowDateTime() + 0.5;
    std::unique_ptr<DealerStore> store;
    std::unique_ptr<TradingEngine> engine;
    std::vector<ChangeSet> pushed;
};

TEST_F(EngineTest, refusesOrdersWithTheMessageTableCodes)
{
    struct Case {
        const char* what;
        std::string symbol;
        int itype, qty;
        std::string stype;
        double at, stop;
        std::string cust;
        int code;
    };
    // Prices are measured against bid 1950.00 and ask 1950.50. The buy-stop entry 1950.55 lies
    // only 0.05 beyond the ask, inside the ten-pip (0.10) minimum distance. The stop 1950.00
    // equals the bid of the buy. A sell limit must lie above the bid, and 1949.00 lies below it.
    const std::vector<Case> cases = {
        {"unknown product", "NOPE", 1, 1, "MO", 0, 0, "DEMO1", code::kBadProduct},
        {"company may not trade it", "GBPUSD", 1, 1, "MO", 0, 0, "DEMO1", code::kBadProduct},
        {"reference product", "USDX", 1, 1, "MO", 0, 0, "DEMO1", code::kBadProduct},
        {"zero quantity", "XAUUSD", 1, 0, "MO", 0, 0, "DEMO1", code::kBadQty},
        {"negative quantity", "XAUUSD", 0, -3, "MO", 0, 0, "DEMO1", code::kBadQty},
        {"unknown order kind", "XAUUSD", 1, 1, "ZZ", 0, 0, "DEMO1", code::kUnknownKind},
        {"unknown side", "XAUUSD", 7, 1, "MO", 0, 0, "DEMO1", code::kUnknownKind},
        {"price moved a dollar away", "XAUUSD", 1, 1, "MO", 1949.40, 0, "DEMO1", code::kPriceChanged},
        {"not enough margin", "XAUUSD", 1, 100000, "MO", 0, 0, "DEMO1", code::kMargin},
        {"stop-loss above the bid of a buy", "XAUUSD", 1, 1, "MO", 0, 1950.00, "DEMO1", code::kRefused},
        {"buy stop entry below the ask", "XAUUSD", 1, 1, "ES", 1950.55, 0, "DEMO1", code::kPriceChanged},
        {"sell limit entry below the bid", "XAUUSD", 0, 1, "EL", 1949.00, 0, "DEMO1", code::kPriceChanged},
        {"pending order without a price", "XAUUSD", 1, 1, "EL", 0, 0, "DEMO1", code::kBadBill},
        {"another account's order", "XAUUSD", 1, 1, "MO", 0, 0, "DEMO2", code::kBadAccount},
    };
    for (const Case& c : cases) {
        const TradeResult r = order(c.symbol, c.itype, c.qty, c.stype, c.at, c.stop, 0, c.cust);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
    }
    // Refusals leave no trace: no open bill (state 1) and no commission charged.
    EXPECT_TRUE(engine->billsOf("DEMO1", 1, "").empty());
    EXPECT_DOUBLE_EQ(demo1().Balance, 100000.0);
}

TEST_F(EngineTest, marketBuyFillsAtTheAskWithMarginAndPushedBill)
{
    TCustBillItem req;
    // A lower-case symbol is accepted, and the bill stores it in upper case.
    req.Symbol = "xauusd";
    req.itype = 1;
    req.Qty = 10; // ten lot steps of 0.1 lot = 100 oz
    req.stype = "MO";
    // The given price equals the current ask, so the order is not refused as a changed price.
    req.OpenPrice = 1950.50;
    ChangeSet c;
    const TradeResult r = engine->newOrder("DEMO1", req, c);
    ASSERT_TRUE(r.ok()) << r.code;
    EXPECT_DOUBLE_EQ(r.price, 1950.50);
    auto bills = decodeAll<TCustBillItem>(c.openBills);
    ASSERT_EQ(bills.size(), 1u);
    const TCustBillItem& b = *bills[0];
    EXPECT_EQ(b.BillId, r.billId);
    EXPECT_EQ(b.Symbol, "XAUUSD");
    EXPECT_EQ(b.State, 1);
    EXPECT_EQ(b.UnitSize, 10);
    EXPECT_EQ(b.Amount, 100);
    EXPECT_DOUBLE_EQ(b.usedMrg, 1950.25); // 100 / 100 x mid price
    EXPECT_DOUBLE_EQ(b.Comm, 5.0);        // 5 per lot, one lot
    EXPECT_TRUE(c.account);
    // The bill is marked to market at the bid straight away: 100 oz x -0.50.
    EXPECT_DOUBLE_EQ(demo1().Balance, 99995.0);
    EXPECT_DOUBLE_EQ(demo1().MTMpl, -50.0);
    EXPECT_DOUBLE_EQ(demo1().Equity, 99945.0);
    EXPECT_DOUBLE_EQ(demo1().usedMrg, 1950.25);
    EXPECT_DOUBLE_EQ(demo1().usblMrg, 99945.0 - 1950.25);
    EXPECT_EQ(demo1().OpenTrades, 1);
}

TEST_F(EngineTest, partialAndFullCloseWriteHistoryAndFunds)
{
    const TradeResult open = order("XAUUSD", 1, 10);
    ASSERT_TRUE(open.ok());
    // Moves time forward so that the closes are stamped later than the open and fall inside the
    // history windows queried below.
    clock += 0.01;
    price("XAUUSD", 1960.00);
    ChangeSet c1;
    const TradeResult part = close(open.billId, 4, c1);
    ASSERT_TRUE(part.ok()) << part.code;
    EXPECT_DOUBLE_EQ(part.price, 1960.00);
    auto bills = decodeAll<TCustBillItem>(c1.openBills);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]->State, 1);
    EXPECT_EQ(bills[0]->CloseQty, 4);
    EXPECT_EQ(bills[0]->CloseAmount, 40);
    auto h1 = decodeAll<TCustHistoryItem>(c1.history);
    ASSERT_EQ(h1.size(), 1u);
    EXPECT_DOUBLE_EQ(h1[0]->MTMPL, 40 * 9.5); // 40 oz x (1960.00 - 1950.50)
    EXPECT_EQ(h1[0]->OPENBILLID, open.billId);

    ChangeSet c2;
    // Only 6 of the 10 steps remain open, so closing 7 is refused. Closing 6 then moves the bill
    // to state 3, after which any further close is kAlreadyClosed.
    EXPECT_EQ(close(open.billId, 7, c2).code, code::kBadQty);
    ASSERT_TRUE(close(open.billId, 6, c2).ok());
    auto closed = decodeAll<TCustBillItem>(c2.openBills);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]->State, 3);
    EXPECT_EQ(close(open.billId, 1, c2).code, code::kAlreadyClosed);
    // Both closes fill at the 1960.00 bid, giving 100 oz × 9.5 of profit on top of the opening
    // balance less the one commission.
    EXPECT_DOUBLE_EQ(demo1().Balance, 100000.0 - 5.0 + 100 * 9.5);
    EXPECT_EQ(demo1().OpenTrades, 0);
    EXPECT_DOUBLE_EQ(demo1().usedMrg, 0);

    // The window clock−1 to clock+1 holds both closes. A window starting after the clock holds
    // none.
    auto history = decodeAll<TCustHistoryItem>(engine->queryHistory("DEMO1", clock - 1, clock + 1));
    EXPECT_EQ(history.size(), 2u);
    EXPECT_TRUE(engine->queryHistory("DEMO1", clock + 1, clock + 2).empty());
    // Type "PL" selects the profit rows, one per close. The last row's balance after the move
    // equals the account's final balance.
    auto funds = decodeAll<TCustFundItem>(engine->queryFunds("DEMO1", 0, clock + 1, "PL"));
    ASSERT_EQ(funds.size(), 2u);
    EXPECT_DOUBLE_EQ(funds[1]->LASTAMOUNT, demo1().Balance);
    auto summ = decodeAll<TCustFundSummItem>(engine->queryFundSumms("DEMO1", 0, clock + 1));
    ASSERT_EQ(summ.size(), 1u);
    // The summary splits the movements by kind: DP is the opening deposit, PL the 950 realised
    // profit, and CF the −5 commission. HBillQty is the 4 + 6 lot steps closed.
    EXPECT_DOUBLE_EQ(summ[0]->Amount_DP, 100000.0);
    EXPECT_DOUBLE_EQ(summ[0]->Amount_PL, 950.0);
    EXPECT_DOUBLE_EQ(summ[0]->Amount_CF, -5.0);
    EXPECT_DOUBLE_EQ(summ[0]->Balance_End, demo1().Balance);
    EXPECT_EQ(summ[0]->HBillQty, 10);
}

TEST_F(EngineTest, pendingOrdersTriggerWhenThePriceCrosses)
{
    const TradeResult buyStop = order("XAUUSD", 1, 2, "ES", 1952.00);
    const TradeResult sellLimit = order("XAUUSD", 0, 3, "EL", 1953.00);
    ASSERT_TRUE(buyStop.ok() && sellLimit.ok());
    // State 2 marks pending bills. A buy stop sits above the ask, and a sell limit sits above the
    // bid.
    EXPECT_EQ(engine->billsOf("DEMO1", 2, "").size(), 2u);

    price("XAUUSD", 1951.40); // ask 1951.90: not yet
    EXPECT_EQ(engine->billsOf("DEMO1", 2, "").size(), 2u);
    price("XAUUSD", 1951.60); // ask 1952.10: the buy stop fills at the ask
    // Exactly one change set is expected. The SetUp tick and the 1951.40 tick must therefore
    // return nothing from processMarket when no bill fires.
    ASSERT_EQ(pushed.size(), 1u);
    // The one change set carries both the pending list that remains (the sell limit) and the bill
    // that has just opened.
    auto left = decodeAll<TCustBillItem>(pushed[0].pendingBills);
    auto opened = decodeAll<TCustBillItem>(pushed[0].openBills);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->BillId, buyStop.billId);
    EXPECT_EQ(opened[0]->State, 1);
    EXPECT_DOUBLE_EQ(opened[0]->OpenPrice, 1952.10);
    // The sell limit at 1953.00 fills once the bid reaches it, which leaves two open bills and no
    // pending ones.
    price("XAUUSD", 1953.00); // the sell limit fills at the bid
    EXPECT_EQ(engine->billsOf("DEMO1", 1, "").size(), 2u);
    EXPECT_TRUE(engine->billsOf("DEMO1", 2, "").empty());
}

TEST_F(EngineTest, cancelAndModifyAnswerWithTradeResults)
{
    const TradeResult pending = order("XAUUSD", 1, 1, "EL", 1940.00);
    const TradeResult position = order("XAUUSD", 1, 1);
    ASSERT_TRUE(pending.ok() && position.ok());
    TCustBillItem req;
    ChangeSet c;
    req.BillId = position.billId;
    // An open position cannot be cancelled. An unknown id and a bill already cancelled (state 4)
    // both answer kNotPending.
    EXPECT_EQ(engine->cancelOrder("DEMO1", req, c).code, code::kCannotCancel);
    req.BillId = "99";
    EXPECT_EQ(engine->cancelOrder("DEMO1", req, c).code, code::kNotPending);
    req.BillId = pending.billId;
    EXPECT_TRUE(engine->cancelOrder("DEMO1", req, c).ok());
    auto cancelled = decodeAll<TCustBillItem>(c.pendingBills);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0]->State, 4);
    EXPECT_EQ(engine->cancelOrder("DEMO1", req, c).code, code::kNotPending);

    req.BillId = position.billId;
    req.Stop = 1945.00;
    req.Limit = 1960.00;
    ChangeSet m;
    EXPECT_TRUE(engine->modifyOrder("DEMO1", req, m).ok());
    EXPECT_EQ(decodeAll<TCustBillItem>(m.openBills)[0]->Stop, 1945.00);
    req.Stop = 1949.95; // inside the minimum distance of ten pips from the bid
    EXPECT_EQ(engine->modifyOrder("DEMO1", req, m).code, code::kRefused);
    // A DEMO2 session cannot modify a DEMO1 bill, and the engine answers as if the bill were not
    // found.
    EXPECT_EQ(engine->modifyOrder("DEMO2", req, m).code, code::kBadBill);
}

// The terminal checks only the levels a change touches and sends the order back with the rest as it was;
// the dealer must not refuse it for an entry or level that the market has since come close to.
TEST_F(EngineTest, modifyMeasuresOnlyWhatChanged)
{
    const TradeResult pending = order("XAUUSD", 1, 1, "EL", 1940.00);
    ASSERT_TRUE(pending.ok());
    price("XAUUSD", 1939.55); // ask 1940.05: not reached, but the entry is now inside ten pips of it
    TCustBillItem req;
    ChangeSet m;
    req.BillId = pending.billId;
    // The entry is sent back unchanged and is accepted even though the ask is now only 0.05 away.
    // Only the new stop at 1930.00 is checked.
    req.OpenPrice = 1940.00;
    req.Stop = 1930.00;
    EXPECT_TRUE(engine->modifyOrder("DEMO1", req, m).ok());
    req.OpenPrice = 1940.01; // a moved entry is measured: 1940.01 > 1940.05 - 0.10
    EXPECT_EQ(engine->modifyOrder("DEMO1", req, m).code, code::kPriceChanged);

    price("XAUUSD", 1950.00);
    // The stop sits 0.50 below the 1950.00 bid and the take-profit 10 above it, both outside the
    // minimum distance when placed.
    const TradeResult position = order("XAUUSD", 1, 1, "MO", 0, 1949.50, 1960.00);
    ASSERT_TRUE(position.ok());
    price("XAUUSD", 1949.55); // the stop at 1949.50 is now inside the minimum distance but not hit
    TCustBillItem levels;
    levels.BillId = position.billId;
    levels.Stop = 1949.50;  // unchanged
    levels.Limit = 1965.00; // the only change
    ChangeSet p;
    EXPECT_TRUE(engine->modifyOrder("DEMO1", levels, p).ok());
    EXPECT_EQ(decodeAll<TCustBillItem>(p.openBills)[0]->Limit, 1965.00);
    levels.Stop = 1949.48;  // a new stop inside 1949.55 - 0.10 is refused
    EXPECT_EQ(engine->modifyOrder("DEMO1", levels, p).code, code::kRefused);
}

TEST_F(EngineTest, stopLossAndTakeProfitClosePositions)
{
    // The buy closes at the bid, so its stop fires when the bid falls to 1945.00. The sell closes
    // at the ask, so its take-profit fires when the ask falls to 1946.00.
    const TradeResult sl = order("XAUUSD", 1, 1, "MO", 0, 1945.00);
    const TradeResult tp = order("XAUUSD", 0, 1, "MO", 0, 0, 1946.00);
    ASSERT_TRUE(sl.ok() && tp.ok());
    price("XAUUSD", 1945.80); // ask 1946.30: neither
    EXPECT_EQ(engine->billsOf("DEMO1", 1, "").size(), 2u);
    price("XAUUSD", 1945.40); // ask 1945.90 reaches the sell's take-profit
    ASSERT_EQ(engine->billsOf("DEMO1", 1, "").size(), 1u);
    EXPECT_EQ(engine->billsOf("DEMO1", 1, "")[0]->BillId, sl.billId);
    price("XAUUSD", 1945.00); // the buy's stop at the bid
    EXPECT_TRUE(engine->billsOf("DEMO1", 1, "").empty());
    auto history = decodeAll<TCustHistoryItem>(engine->queryHistory("DEMO1", 0, clock + 1));
    ASSERT_EQ(history.size(), 2u);
    // History comes back oldest first. reserved_3 holds the GBK-encoded close reason, which
    // differs for a take-profit and a stop.
    EXPECT_EQ(history[0]->reserved_3, zepora::core::Utf8ToGbk("止盈平仓"));
    EXPECT_DOUBLE_EQ(history[1]->CLOSEPRICE, 1945.00);
    EXPECT_EQ(history[1]->reserved_3, zepora::core::Utf8ToGbk("止损平仓"));
}

TEST_F(EngineTest, forcedLiquidationClosesTheWorstPositionsFirst)
{
    // The margin is 4000 / 100 × 1950.25 (the mid price) = 78010. The commission is 40 lots × 5 =
    // 200.
    ASSERT_TRUE(order("XAUUSD", 1, 400).ok()); // 4000 oz, margin 78010
    ASSERT_TRUE(order("USDCNY", 1, 10).ok());  // a small second position
    // Clearing drops the change sets of the opening ticks, so pushed.back() below is the forced
    // close.
    pushed.clear();
    // Equity over used margin gives the commented rates, for example (100000 − 200 − 22000) /
    // 78010 ≈ 100 % and 57800 / 78010 ≈ 74 %. At 1936.00 the rate is 41800 / 78010 ≈ 54 %, below
    // 70 %.
    price("XAUUSD", 1945.00); // loss 22000: risk rate about 100 %
    EXPECT_EQ(engine->billsOf("DEMO1", 1, "").size(), 2u);
    price("XAUUSD", 1940.00); // loss 42000: about 74 %
    EXPECT_EQ(engine->billsOf("DEMO1", 1, "").size(), 2u);
    price("XAUUSD", 1936.00); // loss 58000: below 70 %
    ASSERT_EQ(engine->billsOf("DEMO1", 1, "").size(), 1u);
    EXPECT_EQ(engine->billsOf("DEMO1", 1, "")[0]->Symbol, "USDCNY");
    EXPECT_GE(engine->riskRate(demo1()), 70.0);
    ASSERT_FALSE(pushed.empty());
    auto h = decodeAll<TCustHistoryItem>(pushed.back().history);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0]->reserved_3, zepora::core::Utf8ToGbk("强制平仓"));
    // XAUUSD is closed at the 1936.00 bid against the 1950.50 open, a loss of 14.5 per oz on 4000
    // oz.
    EXPECT_DOUBLE_EQ(demo1().Balance, 100000.0 - 200.0 - 4000 * 14.5);
}

TEST_F(EngineTest, overnightChargesArePositionInterest)
{
    ASSERT_TRUE(order("XAUUSD", 1, 20).ok()); // two lots bought: pays 3 per lot
    ASSERT_TRUE(order("XAUUSD", 0, 10).ok()); // one lot sold: is paid 1
    ASSERT_TRUE(order("EURUSD", 1, 10).ok()); // no premium on this product
    const double before = demo1().Balance;
    // One change set comes back for DEMO1, and it carries only the two XAUUSD bills, because
    // EURUSD has no premium.
    const auto changes = engine->chargeOvernight();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(decodeAll<TCustBillItem>(changes[0].openBills).size(), 2u);
    // Two lots bought pay 3 each and one lot sold receives 1, a net of −5. This is written as two
    // "PF" fund rows, one per bill.
    EXPECT_DOUBLE_EQ(demo1().Balance, before - 6.0 + 1.0);
    EXPECT_DOUBLE_EQ(demo1().Prms, 5.0);
    auto pf = decodeAll<TCustFundItem>(engine->queryFunds("DEMO1", 0, clock + 1, "PF"));
    ASSERT_EQ(pf.size(), 2u);
    EXPECT_DOUBLE_EQ(pf[0]->AMOUNT + pf[1]->AMOUNT, -5.0);
}

TEST_F(EngineTest, signInRegistrationAndPasswordChange)
{
    using zepora::core::PasswordDigest;
    std::string id;
    EXPECT_EQ(engine->login("", PasswordDigest("x"), id), code::kAccountEmpty);
    EXPECT_EQ(engine->login("NOBODY", PasswordDigest("x"), id), code::kNoAccount);
    EXPECT_EQ(engine->login("DEMO1", PasswordDigest("demo2"), id), code::kBadPassword);
    // The id is matched without regard to case and returned in its stored form. Fresh accounts use
    // the digest of the lower-case id as the password.
    EXPECT_EQ(engine->login("demo1", PasswordDigest("demo1"), id), 0);
    EXPECT_EQ(id, "DEMO1");
    EXPECT_EQ(engine->login("LIVE1", PasswordDigest("live1"), id), 0);
    // State 0 marks an account as disabled, and login then refuses it even with the right
    // password.
    engine->customer("DEMO3")->State = 0;
    EXPECT_EQ(engine->login("DEMO3", PasswordDigest("demo3"), id), code::kDisabled);

    TCustomerItem reg;
    // A registration needs a first name. The next free id here is DEMO6, whose password is the
    // digest of "demo6" and whose balance starts at 100000.
    EXPECT_EQ(engine->registerCustomer(reg, id), code::kNameEmpty);
    reg.FirstName = zepora::core::Utf8ToGbk("张三");
    ASSERT_EQ(engine->registerCustomer(reg, id), 0);
    EXPECT_EQ(id, "DEMO6");
    EXPECT_EQ(engine->login("DEMO6", PasswordDigest("demo6"), id), 0);
    EXPECT_DOUBLE_EQ(engine->customer("DEMO6")->Balance, 100000.0);

    const std::string fresh = PasswordDigest("n3w-secret");
    // Changing another account's password, passing 1 in the third argument, or sending a value
    // that is not a digest are all refused with the same code.
    EXPECT_EQ(engine->changePassword("DEMO1", "DEMO2", 0, fresh), code::kPasswordChange);
    EXPECT_EQ(engine->changePassword("DEMO1", "DEMO1", 1, fresh), code::kPasswordChange);
    EXPECT_EQ(engine->changePassword("DEMO1", "DEMO1", 0, "not a digest"), code::kPasswordChange);
    EXPECT_EQ(engine->changePassword("DEMO1", "DEMO1", 0, fresh), 0);
    EXPECT_EQ(engine->login("DEMO1", PasswordDigest("demo1"), id), code::kBadPassword);
    EXPECT_EQ(engine->login("DEMO1", fresh, id), 0);

    // Everything survives a restart from the same store.
    TradingEngine again(*store);
    EXPECT_EQ(again.login("DEMO1", fresh, id), 0);
    EXPECT_NE(again.customer("DEMO6"), nullptr);
}

} // namespace
