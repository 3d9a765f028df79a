// End-to-end: sign-in, the session load and the order commands, with byte checks of the trade result.
#include "DealerE2EFixture.h"

#include <gtest/gtest.h>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;
using namespace zepora::model;

namespace {

// Failed sign-ins come back as 102 with a code: 20005 for a wrong password, 20003 for an unknown
// id, 20002 for an empty id. After a successful sign-in the session load is requested step by
// step.
TEST_F(DealerE2E, signInAndTheNineStepLoad)
{
    auto c = client();
    Frame f = signIn(*c, "DEMO1", "wrong");
    EXPECT_EQ(f.command, 102);
    EXPECT_EQ(codeOf(f), 20005);
    EXPECT_EQ(codeOf(signIn(*c, "NOBODY", "x")), 20003);
    EXPECT_EQ(codeOf(signIn(*c, "", "x")), 20002);

    const std::string probe(1024, '\x5A');
    // Command -1 is answered with the same command and the payload echoed byte for byte.
    ASSERT_TRUE(c->request(-1, probe, f));
    EXPECT_EQ(f.command, -1);
    EXPECT_EQ(f.payload, probe);

    // Nothing but sign-in, registration and the probe before a sign-in: anything else is refused and
    // the connection closed.
    auto stranger = client();
    ASSERT_TRUE(stranger->request(2012, {}, f));
    EXPECT_EQ(f.command, 102);
    EXPECT_EQ(codeOf(f), 50001);
    EXPECT_TRUE(waitFor([&] { return !stranger->link.IsConnected(); }, 3000));

    // The id matches without regard to case, and the reply carries the stored upper-case id.
    f = signIn(*c, "demo1", "demo1");
    ASSERT_EQ(f.command, 103);
    auto me = decodeAll<TCustomerItem>(f.payload);
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0]->CustId, "DEMO1");
    EXPECT_EQ(me[0]->password, core::PasswordDigest("demo1")); // a re-login after a reconnection needs it

    ASSERT_TRUE(c->request(2041, {}, f));
    ASSERT_EQ(f.command, 2041);
    std::set<std::string> params;
    for (auto& p : decodeAll<TSYSParamItem>(f.payload)) params.insert(p->ParamId);
    for (const char* name : {"ServerTimeZone", "PendBillUseMrg", "BatchCloseAll", "DisablePendBill", "Account_ForceSell",
                             "SYSBalancePF"})
        EXPECT_TRUE(params.count(name)) << name;

    // 2001 with a company id returns that company's record: "root" first, then the account's own
    // company, whose id comes from command 301.
    ASSERT_TRUE(c->request(2001, "root", f));
    ASSERT_EQ(f.command, 2001);
    EXPECT_EQ(decodeAll<TCompanyItem>(f.payload).at(0)->CompId, "root");
    ASSERT_TRUE(c->request(301, "DEMO1", f));
    ASSERT_EQ(f.command, 301);
    const std::string compId = decodeAll<TCustomerItem>(f.payload).at(0)->CompId;
    ASSERT_TRUE(c->request(301, "DEMO2", f));
    EXPECT_EQ(f.command, 102) << "another account's record is not handed out";
    ASSERT_TRUE(c->request(2001, compId, f));
    ASSERT_EQ(f.command, 2001);
    EXPECT_FALSE(decodeAll<TCompanyItem>(f.payload).at(0)->QtyList.empty());

    ASSERT_TRUE(c->request(2012, {}, f));
    ASSERT_EQ(f.command, 2012);
    auto products = decodeAll<TProductItem>(f.payload);
    std::set<int> kinds;
    bool reference = false, gold = false;
    for (auto& p : products) {
        kinds.insert(p->itype);
        EXPECT_EQ(p->DSymbol, p->Symbol);
        // Each product's spread equals Pips times dUnit.
        EXPECT_NEAR(p->Ask - p->Bid, p->Pips * p->dUnit, 1e-9) << p->Symbol;
        reference |= p->Seq >= 1000 && p->Seq <= 1999;
        gold |= p->sName == core::Utf8ToGbk("黄金");
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(reference);
    EXPECT_TRUE(gold);

    ASSERT_TRUE(c->request(2501, compId, f));
    ASSERT_EQ(f.command, 2501);
    int refused = 0;
    // Exactly one product of the account's company is marked as not tradable.
    for (auto& p : decodeAll<TCompParamItem>(f.payload)) refused += p->CanTrade == 0;
    EXPECT_EQ(refused, 1);

    // States 1 and 2, used by the order tests for open and pending bills, return nothing for an
    // account with no orders yet.
    for (int state : {1, 2}) {
        TCustBill_Query q;
        q.CustId = "DEMO1";
        q.BillState = state;
        q.CustiType = -1;
        q.subCust = 1;
        ASSERT_TRUE(c->request(6021, encode(q), f));
        EXPECT_EQ(f.command, 6021);
        EXPECT_TRUE(f.payload.empty());
    }
}

TEST_F(DealerE2E, buyIsFilledAtTheAskThenClosed)
{
    auto c = signedIn("DEMO1");
    ASSERT_TRUE(c->post(6501, {}));
    ASSERT_TRUE(c->post(5301, (bill("XAUUSD", 1, 10))));
    Frame f;
    ASSERT_TRUE(c->takePush(5302, f));
    const ResultBytes r = readResult(f.payload);
    EXPECT_EQ(r.status, 5001);
    // The ask is 0.50 above the set price, so the buy fills at 1950.50.
    EXPECT_DOUBLE_EQ(r.price, 1950.50);
    EXPECT_FALSE(r.bill.empty());
    ASSERT_TRUE(c->takePush(5105, f));
    auto bills = decodeAll<TCustBillItem>(f.payload);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]->BillId, r.bill);
    EXPECT_EQ(bills[0]->State, 1);
    ASSERT_TRUE(c->takePush(301, f));
    EXPECT_DOUBLE_EQ(decodeAll<TCustomerItem>(f.payload).at(0)->usedMrg, 1950.25);

    ASSERT_TRUE(dealer->setPrice("XAUUSD", 1952.00));
    TCustBillItem close;
    // The close order starts from the open bill's fields, copied by name. It then refers to that
    // bill through RefBillId, with type "CT" and no bill id of its own.
    serial::copyByName(*bills[0], close);
    close.BillId.clear();
    close.stype = "CT";
    close.itype = 0;
    close.Qty = 10;
    close.RefBillId = r.bill;
    ASSERT_TRUE(c->post(5304, encode(close)));
    ASSERT_TRUE(c->takePush(5305, f));
    const ResultBytes closed = readResult(f.payload);
    EXPECT_EQ(closed.status, 5001);
    // The close sells at the bid, which equals the set price of 1952.00.
    EXPECT_DOUBLE_EQ(closed.price, 1952.00);
    ASSERT_TRUE(c->takePush(5105, f));
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 3);
    ASSERT_TRUE(c->takePush(5108, f));
    // The move from 1950.50 to 1952.00 is 1.50, and on 10 lots it gives 150.
    EXPECT_DOUBLE_EQ(decodeAll<TCustHistoryItem>(f.payload).at(0)->MTMPL, 150.0);

    // A refused order comes back as a trade result with the code at 22.
    ASSERT_TRUE(c->post(5301, (bill("GBPUSD", 1, 1))));
    // A refused order arrives on 5303 instead of 5302.
    ASSERT_TRUE(c->takePush(5303, f));
    const ResultBytes no = readResult(f.payload);
    EXPECT_NE(no.status, 5001);
    EXPECT_EQ(no.code, 30005);
}

TEST_F(DealerE2E, modifyAndCancelAnswerWith101AndATradeResult)
{
    auto c = signedIn("DEMO1");
    ASSERT_TRUE(c->post(5301, (bill("XAUUSD", 1, 1, "EL", 1940.00))));
    Frame f;
    ASSERT_TRUE(c->takePush(5302, f));
    // A limit entry ("EL") below the market waits as a pending bill in state 2 and is pushed on
    // 5106.
    const std::string id = readResult(f.payload).bill;
    ASSERT_TRUE(c->takePush(5106, f));
    auto pending = decodeAll<TCustBillItem>(f.payload);
    ASSERT_EQ(pending.at(0)->State, 2);

    TCustBillItem change;
    serial::copyByName(*pending[0], change);
    change.OpenPrice = 1939.00;
    change.Stop = 1930.00;
    // Modify and cancel are answered directly with command 101 carrying a trade result, followed
    // by a 5106 push.
    ASSERT_TRUE(c->request(5205, encode(change), f));
    EXPECT_EQ(f.command, 101);
    EXPECT_EQ(readResult(f.payload).status, 5001);
    ASSERT_TRUE(c->takePush(5106, f));
    EXPECT_DOUBLE_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->OpenPrice, 1939.00);

    ASSERT_TRUE(c->request(5203, encode(change), f));
    EXPECT_EQ(f.command, 101);
    const ResultBytes r = readResult(f.payload);
    EXPECT_EQ(r.status, 5001);
    EXPECT_EQ(r.bill, id);
    ASSERT_TRUE(c->takePush(5106, f));
    // Cancelling sets state 4; a second cancel of the same bill gets code 30011.
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 4);
    ASSERT_TRUE(c->request(5203, encode(change), f));
    EXPECT_EQ(f.command, 101);
    EXPECT_EQ(readResult(f.payload).code, 30011);
}

TEST_F(DealerE2E, pendingOrderTriggersAndStopLossCloses)
{
    auto c = signedIn("DEMO1");
    ASSERT_TRUE(c->post(5301, bill("XAUUSD", 1, 2, "EL", 1945.00, 1940.00)));
    Frame f;
    ASSERT_TRUE(c->takePush(5302, f));
    const std::string id = readResult(f.payload).bill;
    // Drops the pushes received so far, so that later takePush calls see those caused by the price
    // moves.
    c->pushes.clear();

    ASSERT_TRUE(dealer->setPrice("XAUUSD", 1944.40)); // ask 1944.90 reaches the limit entry
    ASSERT_TRUE(c->takePush(5106, f));
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 1);
    ASSERT_TRUE(c->takePush(5105, f));
    auto open = decodeAll<TCustBillItem>(f.payload);
    EXPECT_EQ(open.at(0)->BillId, id);
    // The entry fills at the ask that reached it, not at the 1945.00 limit.
    EXPECT_DOUBLE_EQ(open.at(0)->OpenPrice, 1944.90);

    ASSERT_TRUE(dealer->setPrice("XAUUSD", 1939.90)); // the bid goes through the stop
    ASSERT_TRUE(c->takePush(5105, f));
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 3);
    ASSERT_TRUE(c->takePush(5108, f));
    // The stop at 1940.00 closes at the bid of 1939.90 that crossed it.
    EXPECT_DOUBLE_EQ(decodeAll<TCustHistoryItem>(f.payload).at(0)->CLOSEPRICE, 1939.90);
}

// DEMO4 buys 450 lots at 1950.50. A fall to 1930.00 puts the account below its force-sell level,
// and the dealer closes the position itself.
TEST_F(DealerE2E, forcedLiquidationBelowTheForceSellLevel)
{
    auto c = signedIn("DEMO4");
    ASSERT_TRUE(c->post(5301, bill("XAUUSD", 1, 450, "MO", 0, 0, "DEMO4")));
    Frame f;
    ASSERT_TRUE(c->takePush(5302, f));
    ASSERT_EQ(readResult(f.payload).status, 5001);
    c->pushes.clear();
    ASSERT_TRUE(dealer->setPrice("XAUUSD", 1930.00));
    ASSERT_TRUE(c->takePush(5105, f));
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 3);
    ASSERT_TRUE(c->takePush(5108, f));
    // Forced closes are marked in reserved_3 with a GBK text.
    EXPECT_EQ(decodeAll<TCustHistoryItem>(f.payload).at(0)->reserved_3, core::Utf8ToGbk("强制平仓"));
    ASSERT_TRUE(c->takePush(301, f));
    EXPECT_EQ(decodeAll<TCustomerItem>(f.payload).at(0)->OpenTrades, 0);
}

TEST_F(DealerE2E, registrationPasswordChangeAndSessionEnd)
{
    auto anon = client();
    TCustomerItem reg;
    reg.FirstName = core::Utf8ToGbk("李四");
    reg.Email = "li@example.com";
    Frame f;
    ASSERT_TRUE(anon->request(303, encode(reg), f));
    ASSERT_EQ(f.command, 101);
    const std::string id = decodeAll<TCustomerItem>(f.payload).at(0)->CustId;
    // Registration with command 303 answers 101 with the new record. With the demo accounts
    // present, the new id is DEMO6, and its password is the lower-cased id.
    EXPECT_EQ(id, "DEMO6");
    EXPECT_EQ(signIn(*anon, id, "demo6").command, 103);

    // TPasswordChange: id zero-terminated in 20 bytes, kind at 20, digest zero-terminated at 21.
    const std::string digest = core::PasswordDigest("better pass");
    auto change = [&digest](const std::string& account) {
        // The block is 41 bytes: the id in bytes 0 to 19, the kind byte at 20 left zero, and the
        // digest from 21.
        std::string out(41, '\0');
        std::memcpy(&out[0], account.data(), account.size());
        std::memcpy(&out[21], digest.data(), digest.size());
        return out;
    };
    // Only the account signed in on this very connection may be changed.
    ASSERT_TRUE(anon->request(20, change("DEMO2"), f));
    // Naming another account is refused with code 20006.
    EXPECT_EQ(f.command, 102);
    EXPECT_EQ(codeOf(f), 20006);
    ASSERT_TRUE(anon->request(20, change(id), f));
    EXPECT_EQ(f.command, 101);

    auto second = client();
    EXPECT_EQ(signIn(*second, "DEMO2", "demo2").command, 103) << "another account's password changed";
    // The old password stops working at once.
    EXPECT_EQ(codeOf(signIn(*second, id, "demo6")), 20005);
    EXPECT_EQ(signIn(*second, id, "better pass").command, 103);
    // The first connection is told that its session ended.
    ASSERT_TRUE(anon->takePush(108, f));
}

TEST_F(DealerE2E, closeAllRefreshAndStatementQueriesOverTheWire)
{
    auto c = signedIn("DEMO5");
    for (const char* symbol : {"XAUUSD", "EURUSD"}) {
        ASSERT_TRUE(c->post(5301, bill(symbol, 1, 2, "MO", 0, 0, "DEMO5")));
        Frame f;
        ASSERT_TRUE(c->takePush(5302, f));
    }
    c->pushes.clear();
    // 5307 with the account id closes every open order, and the customer record pushed afterwards
    // shows no open trades.
    ASSERT_TRUE(c->post(5307, "DEMO5"));
    Frame f;
    ASSERT_TRUE(c->takePush(301, f));
    EXPECT_EQ(decodeAll<TCustomerItem>(f.payload).at(0)->OpenTrades, 0);
    int closed = 0;
    // Each closed bill is pushed on 5105 in state 3, and both orders must appear.
    for (const Frame& p : c->pushes)
        if (p.command == 5105)
            for (auto& b : decodeAll<TCustBillItem>(p.payload)) closed += b->State == 3;
    EXPECT_EQ(closed, 2);

    c->pushes.clear();
    // 323 asks for the customer record again, which comes back as a 301 push.
    ASSERT_TRUE(c->post(323, "DEMO5"));
    ASSERT_TRUE(c->takePush(301, f));
    EXPECT_EQ(decodeAll<TCustomerItem>(f.payload).at(0)->CustId, "DEMO5");

    const double now = dealer->engine().now();
    TCustBill_Query hq;
    hq.CustId = "DEMO5";
    hq.BillState = 3;
    // A window of one unit on either side of the engine's current time contains both closes.
    hq.dtStart = now - 1;
    hq.dtEnd = now + 1;
    ASSERT_TRUE(c->request(6022, encode(hq), f));
    EXPECT_EQ(f.command, 6022);
    EXPECT_EQ(decodeAll<TCustHistoryItem>(f.payload).size(), 2u);
    hq.dtStart = now + 1;
    hq.dtEnd = now + 2;
    ASSERT_TRUE(c->request(6022, encode(hq), f));
    EXPECT_TRUE(f.payload.empty()) << "history filters on the closing time";

    TCustFund_Query fq;
    fq.CustId = "DEMO5";
    fq.dtStart = now - 1;
    fq.dtEnd = now + 1;
    // 6003 lists fund movements; closing produced at least one PL line and one CF line.
    ASSERT_TRUE(c->request(6003, encode(fq), f));
    EXPECT_EQ(f.command, 6003);
    std::set<std::string> kinds;
    for (auto& fund : decodeAll<TCustFundItem>(f.payload)) kinds.insert(fund->FUNDTYPE);
    EXPECT_TRUE(kinds.count("PL"));
    EXPECT_TRUE(kinds.count("CF"));
    ASSERT_TRUE(c->request(6001, encode(fq), f));
    EXPECT_EQ(f.command, 6001);
    auto summ = decodeAll<TCustFundSummItem>(f.payload);
    ASSERT_EQ(summ.size(), 1u);
    EXPECT_DOUBLE_EQ(summ[0]->Balance, summ[0]->Balance_End);
    fq.CustId = "DEMO1";
    ASSERT_TRUE(c->request(6003, encode(fq), f));
    EXPECT_EQ(f.command, 102) << "another account's statement is not handed out";
}

// A registration without a first name is refused with 20101. Each connection then gets three
// registrations, and the fourth is refused with 20100.
TEST_F(DealerE2E, registrationNeedsANameAndIsLimitedPerConnection)
{
    auto anon = client();
    TCustomerItem reg;
    Frame f;
    ASSERT_TRUE(anon->request(303, encode(reg), f));
    EXPECT_EQ(f.command, 102);
    EXPECT_EQ(codeOf(f), 20101);
    reg.FirstName = "x";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(anon->request(303, encode(reg), f));
        EXPECT_EQ(f.command, 101);
    }
    ASSERT_TRUE(anon->request(303, encode(reg), f));
    EXPECT_EQ(codeOf(f), 20100);
}

} // namespace
