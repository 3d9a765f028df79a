/*
 * Checks the bill model against numbers worked out by hand. A Book fixture wires one EURUSD
 * product into an open list, a pending list and a summary list. Each test adds bills, feeds ticks
 * into the product list and then into the bill lists, and reads back prices, pips, mark-to-market
 * and pip values. In every tick test, feed must run before a list's UpdateTick, because the bill
 * figures are expected to follow the product's Bid, Ask and Rate. Other tests cover merging pushed
 * pending bills, whole-list replacement from encoded records, per-symbol summaries, 32-bit
 * clamping, new-order and close requests, and report column layouts.
 */
#include "ModelTestSupport.h"
#include "model/BillRequests.h"
#include "model/TCustBillSumms.h"
#include "model/TCustBills.h"
#include "model/TCustHistorys.h"
#include "serial/TSerializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace zepora::model;
using namespace modeltest;

namespace {

// Shared fixture with EURUSD at 1.2050/1.2053 and Rate 1, so a buy closes at 1.2050, a sell closes
// at 1.2053, and money figures are simply amount times price move.
struct Book {
    TProducts products;
    TCustBills open{false};
    TCustBills pending{true};
    TCustBillSumms summs;
    TProductItem* eur = nullptr;

    Book()
    {
        eur = addProduct(products, "EURUSD", 1, 4, 0.0001);
        eur->Bid = 1.2050;
        eur->Ask = 1.2053;
        eur->Rate = 1;
        // Each list looks up quotes through the product list, and summs reads the open list, so
        // its rows come from open positions.
        open.Products = &products;
        pending.Products = &products;
        summs.Products = &products;
        summs.Bills = &open;
    }

    // UnitSize is fixed at 100, so Qty is amount / 100 (200 gives 2). In these tests state 1 marks
    // a position and state 2 a pending order.
    TCustBillItem* bill(TCustBills& list, const char* id, int itype, int amount, double openPrice, int state = 1)
    {
        auto* b = list.AddBill(id);
        b->Symbol = "EURUSD";
        b->itype = itype;
        b->Qty = amount / 100;
        b->UnitSize = 100;
        b->Amount = amount;
        b->OpenPrice = openPrice;
        b->dUnit = 0.0001;
        b->State = state;
        return b;
    }
};

} // namespace

// A buy at 1.2000 against bid 1.2050 gives pips (1.2050 - 1.2000) / 0.0001 = 50, MTMpl 200 x 1 x
// 0.0050 = 1.00 and PipValue 200 x 0.0001 x 1 = 0.02, and RecalcBill sets Changed.
TEST(Bills, recalcOfTheBuyExample)
{
    Book book;
    auto* b = book.bill(book.open, "B1", 1, 200, 1.2000);
    book.open.RecalcBill(*b);
    EXPECT_EQ(b->ClosePrice, 1.2050);
    EXPECT_EQ(b->pips, 50);
    EXPECT_NEAR(b->MTMpl, 1.00, 1e-9);
    EXPECT_NEAR(b->PipValue, 0.02, 1e-12);
    EXPECT_TRUE(book.open.Changed);
}

TEST(Bills, recalcCases)
{
    // A sell closes at the ask 1.2053, so opening there gives 0 pips, and opening at 1.2083 gives
    // 30 pips and 300 x 0.0030. CloseAmount is taken off before the money figures: 500 less 300
    // leaves 200 x 0.0050, while the pips still count 50.
    struct Case {
        const char* what;
        int itype, amount, closeAmount;
        double openPrice;
        int pips;
        double mtm, pipValue;
    } cases[] = {
        {"sell at the ask", 0, 200, 0, 1.2053, 0, 0, 0.02},
        {"sell in profit", 0, 300, 0, 1.2083, 30, 300 * 0.0030, 0.03},
        {"partly closed buy", 1, 500, 300, 1.2000, 50, 200 * 0.0050, 0.02},
        {"buy in loss", 1, 100, 0, 1.2075, -25, 100 * -0.0025, 0.01},
    };
    for (const auto& c : cases) {
        // A fresh Book per case keeps the single key "X" unique in its list.
        Book book;
        auto* b = book.bill(book.open, "X", c.itype, c.amount, c.openPrice);
        b->CloseAmount = c.closeAmount;
        book.open.RecalcBill(*b);
        EXPECT_EQ(b->pips, c.pips) << c.what;
        EXPECT_NEAR(b->MTMpl, c.mtm, 1e-9) << c.what;
        EXPECT_NEAR(b->PipValue, c.pipValue, 1e-12) << c.what;
    }

    Book book; // an unknown product keeps the last figures
    auto* b = book.bill(book.open, "Y", 1, 100, 1.1);
    b->Symbol = "NOPE";
    b->MTMpl = 7;
    // With no product named NOPE, RecalcBill leaves the old figures and does not set Changed.
    book.open.RecalcBill(*b);
    EXPECT_EQ(b->MTMpl, 7);
    EXPECT_FALSE(book.open.Changed);
}

// UpdateTick recomputes only bills whose symbol matches the tick, so the gold bill keeps its MTMpl
// of 42.
TEST(Bills, tickUpdatesOpenBillsOfTheSymbolAndPendingOpeningPrices)
{
    Book book;
    auto* other = addProduct(book.products, "XAUUSD", 1, 2, 0.01);
    other->Rate = 1;
    auto* b1 = book.bill(book.open, "B1", 1, 200, 1.2000);
    auto* b2 = book.bill(book.open, "B2", 0, 100, 1.2100);
    auto* gold = book.open.AddBill("G1");
    gold->Symbol = "XAUUSD";
    gold->MTMpl = 42;

    // Product quotes are fed first, since the bill figures are checked against the product's new
    // prices.
    feed(book.products, tick("EURUSD", 1.2060, 1.2062));
    bool changed = false;
    book.open.UpdateTick(tick("EURUSD", 1.2060, 1.2062), changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(book.open.Changed);
    EXPECT_EQ(b1->ClosePrice, 1.2060);
    EXPECT_EQ(b2->ClosePrice, 1.2062);
    // The sell closes at the ask 1.2062, opened at 1.2100: (1.2100 - 1.2062) / 0.0001 = 38 pips in
    // profit.
    EXPECT_EQ(b2->pips, 38);
    EXPECT_EQ(gold->MTMpl, 42);

    book.open.UpdateTick(tick("GBPUSD", 1.3, 1.3), changed); // unknown product
    // A tick for no known product reports no change and leaves Changed false, although the
    // previous tick had set it.
    EXPECT_FALSE(changed);
    EXPECT_FALSE(book.open.Changed);

    // On the pending list, ClosePrice holds the price the order would open at, and the tick is not
    // reported as a change.
    auto* pb = book.bill(book.pending, "P1", 1, 100, 1.1900, 2);
    auto* ps = book.bill(book.pending, "P2", 0, 100, 1.2200, 2);
    book.pending.UpdateTick(tick("EURUSD", 1.2060, 1.2062), changed);
    EXPECT_EQ(pb->ClosePrice, 1.2062); // a buy opens at the ask
    EXPECT_EQ(ps->ClosePrice, 1.2060); // a sell at the bid
    EXPECT_FALSE(changed);
    EXPECT_FALSE(book.pending.Changed);
}

// MergeFrom applies each pushed bill by key: state 1 takes it off the pending list, state 2
// updates an existing entry or appends a new one, and entries not pushed stay.
TEST(Bills, mergeAddsUpdatesAndDropsByState)
{
    Book book;
    book.bill(book.pending, "P1", 1, 100, 1.19, 2);
    book.bill(book.pending, "P2", 1, 100, 1.18, 2);
    book.bill(book.pending, "P3", 1, 100, 1.17, 2);

    TCustBills pushed(true);
    auto add = [&](const char* id, int state, double price) {
        auto* b = pushed.Add();
        b->BillId = id;
        b->Symbol = "EURUSD";
        b->itype = 1;
        b->State = state;
        b->OpenPrice = price;
        b->Amount = 100;
        b->dUnit = 0.0001;
    };
    add("P1", 1, 1.19);   // became a position: leaves the pending list
    add("P2", 2, 1.185);  // changed
    add("P9", 2, 1.15);   // new
    book.pending.MergeFrom(pushed);

    TCustBillItem* found = nullptr;
    int index = 0;
    EXPECT_FALSE(book.pending.FindBill("P1", found, index));
    // Lookup ignores case, so "p2" finds P2.
    ASSERT_TRUE(book.pending.FindBill("p2", found, index));
    EXPECT_EQ(found->OpenPrice, 1.185);
    EXPECT_EQ(found->ClosePrice, book.eur->Bid); // recomputed
    EXPECT_TRUE(book.pending.FindBill("P3", found, index)); // not named: stays
    ASSERT_TRUE(book.pending.FindBill("P9", found, index));
    EXPECT_EQ(found->OpenPrice, 1.15);
    // P2, P3 and P9 remain.
    EXPECT_EQ(book.pending.Count(), 3);

    // DeleteBill is expected to return true even for a key the list does not hold.
    EXPECT_TRUE(book.pending.DeleteBill("absent"));
    EXPECT_EQ(book.pending.AddBill("P9"), nullptr); // keys are unique
}

// ReplaceFromBuf parses back-to-back encoded records into the list. It succeeds only when the
// buffer holds whole records; on a cut buffer it returns false and keeps the previous contents.
TEST(Bills, wholeListReplacementWithACutRecordLeavesTheListAsItWas)
{
    Book book;
    book.bill(book.open, "OLD", 1, 100, 1.1);
    TCustBills source;
    zepora::core::Bytes buf;
    for (const char* id : {"N1", "N2"}) {
        auto* b = source.Add();
        b->BillId = id;
        zepora::serial::encodeRecord(*b, buf);
    }
    ASSERT_TRUE(book.open.ReplaceFromBuf(buf.data(), static_cast<int>(buf.size())));
    ASSERT_EQ(book.open.Count(), 2);
    EXPECT_EQ(book.open.Items(0)->BillId, "N1");
    const zepora::core::Bytes other = buf.substr(0, buf.size() / 4); // inside the first record
    // One byte short cuts the second record; afterwards the list must still hold both N1 and N2,
    // not just the one whole record.
    EXPECT_FALSE(book.open.ReplaceFromBuf(buf.data(), static_cast<int>(buf.size()) - 1));
    EXPECT_FALSE(book.open.ReplaceFromBuf(other.data(), static_cast<int>(other.size())));
    ASSERT_EQ(book.open.Count(), 2);
    EXPECT_EQ(book.open.Items(1)->BillId, "N2");
}

// Rebuild groups open bills by symbol and side, giving three rows here: EURUSD buy, EURUSD sell
// and XAUUSD buy.
TEST(Bills, summariesPerSymbolAndSide)
{
    Book book;
    auto* g = addProduct(book.products, "XAUUSD", 1, 2, 0.01);
    g->Rate = 1;
    book.bill(book.open, "B1", 1, 200, 1.2000)->CustId = "D1";
    book.bill(book.open, "B2", 1, 100, 1.2010);
    book.bill(book.open, "S1", 0, 300, 1.2100);
    auto* gold = book.open.AddBill("G1");
    gold->Symbol = "XAUUSD";
    gold->itype = 1;
    // Bills are recalculated before Rebuild so their MTMpl and ClosePrice are current when summed.
    for (int i = 0; i < book.open.Count(); ++i) book.open.RecalcBill(*book.open.Items(i));
    book.summs.Rebuild();
    ASSERT_EQ(book.summs.Count(), 3);

    TCustBillSummItem* buys = nullptr;
    // The symbol lookup ignores case.
    ASSERT_TRUE(book.summs.FindSumm("eurusd", 1, buys));
    EXPECT_EQ(buys->Amount, 300);
    // Amount is 200 + 100 and Qty is 2 + 1.
    EXPECT_EQ(buys->Qty, 3);
    // OpenPrice is a plain sum, not an average: 1.2000 + 1.2010 = 2.4010.
    EXPECT_NEAR(buys->OpenPrice, 2.4010, 1e-12);
    EXPECT_NEAR(buys->MTMpl, 200 * 0.0050 + 100 * 0.0040, 1e-9);
    EXPECT_EQ(buys->ClosePrice, 1.2050);

    feed(book.products, tick("EURUSD", 1.2100, 1.2103));
    bool changed = false;
    // Bills are updated first, then summaries; the row is expected to reach the sum of the bills'
    // new figures, 200 x 0.0100 + 100 x 0.0090 = 2.9.
    book.open.UpdateTick(tick("EURUSD", 1.2100, 1.2103), changed);
    book.summs.UpdateTick(tick("EURUSD", 1.2100, 1.2103), changed);
    EXPECT_TRUE(changed);
    EXPECT_NEAR(buys->MTMpl, 200 * 0.0100 + 100 * 0.0090, 1e-9);
    // A symbol with no summary row reports no change.
    book.summs.UpdateTick(tick("GBPUSD", 1, 1), changed);
    EXPECT_FALSE(changed);
}

// One tick per product, then every figure of positions and new orders of the three kinds of quote,
// each worked out by hand from the formulas (no tie at any rounding step).
TEST(Bills, figuresOfEachPriceTypeByHand)
{
    TProducts products;
    auto* jpy = addProduct(products, "USDJPY", 2, 2, 0.01);
    auto* eur = addProduct(products, "EURUSD", 1, 4, 0.0001);
    auto* cross = addProduct(products, "EURJPY", 3, 2, 0.01);
    cross->RefSymbol = "USDJPY";
    cross->CurrRefSymbol = "EURUSD";
    cross->DAmount = 100000;
    auto* gold = addProduct(products, "XAUUSD", 1, 2, 0.01);
    feed(products, tick("USDJPY", 148.504, 148.527)); // 148.50 / 148.53; 1 / 148.53 = 0.0067326..
    feed(products, tick("EURUSD", 1.08501, 1.08538)); // 1.0850 / 1.0854, mid 1.0852
    feed(products, tick("EURJPY", 161.251, 161.299)); // 161.25 / 161.30
    feed(products, tick("XAUUSD", 1950.456, 1950.964)); // 1950.46 / 1950.96, mid 1950.71

    // These are the expected quote states. Bid and Ask are rounded to each product's Digit.
    // USDJPY's Rate is 1 / 148.53 at 4 decimals, and EURJPY, whose RefSymbol is USDJPY, expects
    // the same 0.0067. MRate is 1.0 for USDJPY, the mid for EURUSD and gold, and the EURUSD mid
    // rounded to 2 decimals for the cross.
    struct Factor {
        TProductItem* p;
        double bid, ask, rate, mrate;
    } factors[] = {
        {jpy, 148.50, 148.53, 0.0067, 1.0},
        {eur, 1.0850, 1.0854, 1.0, 1.0852},
        {cross, 161.25, 161.30, 0.0067, 1.09}, // margin factor: 1.0852 at 4 decimals, then at 2
        {gold, 1950.46, 1950.96, 1.0, 1950.71},
    };
    for (const auto& f : factors) {
        EXPECT_EQ(f.p->Bid, f.bid) << f.p->Symbol;
        EXPECT_EQ(f.p->Ask, f.ask) << f.p->Symbol;
        EXPECT_EQ(f.p->Rate, f.rate) << f.p->Symbol;
        EXPECT_EQ(f.p->MRate, f.mrate) << f.p->Symbol;
    }

    // The tolerance is relative 1e-9, floored at an absolute 1e-9, because the figures range from
    // 0.0067 to thousands.
    const auto near = [](double value, double hand) { return std::fabs(value - hand) <= 1e-9 * std::max(1.0, std::fabs(hand)); };
    TCustBills open(false);
    open.Products = &products;
    struct Position {
        const char* symbol;
        int itype, amount, closeAmount;
        double dUnit, openPrice, closePrice;
        int pips;
        double mtm, pipValue;
    } positions[] = {
        // open amount x Rate x gain; open amount x dUnit x Rate
        {"EURJPY", 1, 200000, 50000, 0.01, 161.00, 161.25, 25, 150000 * 0.0067 * 0.25 /* 251.25 */, 10.05},
        {"EURJPY", 0, 100000, 0, 0.01, 161.10, 161.30, -20, -134.0, 6.7},
        {"USDJPY", 0, 100000, 0, 0.01, 148.80, 148.53, 27, 180.9, 6.7},
        {"XAUUSD", 1, 100, 0, 0.01, 1940.00, 1950.46, 1046, 1046.0, 1.0},
    };
    // Worked rows. The EURJPY sell closes at the ask 161.30, 20 pips against it, so -0.20 x 100000
    // x 0.0067 = -134. The USDJPY sell gains 148.80 - 148.53 = 27 pips, so 0.27 x 100000 x 0.0067
    // = 180.9. Gold gains 10.46 on 100, which is 1046 pips at 0.01.
    for (const auto& c : positions) {
        // The key is symbol plus side, for example EURJPY1 and EURJPY0, so the two EURJPY bills do
        // not clash.
        auto* b = open.AddBill(std::string(c.symbol) + std::to_string(c.itype));
        b->Symbol = c.symbol;
        b->itype = c.itype;
        b->Amount = c.amount;
        b->CloseAmount = c.closeAmount;
        b->dUnit = c.dUnit;
        b->OpenPrice = c.openPrice;
        open.RecalcBill(*b);
        EXPECT_EQ(b->ClosePrice, c.closePrice) << c.symbol << c.itype;
        EXPECT_EQ(b->pips, c.pips) << c.symbol << c.itype;
        EXPECT_TRUE(near(b->MTMpl, c.mtm)) << c.symbol << c.itype << ": " << b->MTMpl;
        EXPECT_TRUE(near(b->PipValue, c.pipValue)) << c.symbol << c.itype << ": " << b->PipValue;
    }

    TCustomerItem account;
    account.UnitSize = 100000; // one lot step is one standard quantity
    account.Leverage = 100;
    struct NewOrder {
        TProductItem* p;
        bool sell;
        double quantity;
        int unitSize, amount;
        double openPrice, closePrice, pipValue, usedMrg;
    } orders[] = {
        // Amount / Leverage x MRate; Amount x dUnit x Rate
        {cross, false, 2, 100000, 200000, 161.30, 161.25, 13.4, 2180.0},
        {jpy, true, 1, 100, 100, 148.50, 148.53, 0.0067, 1.0},
        {gold, false, 3, 100, 300, 1950.96, 1950.46, 3.0, 5852.13},
    };
    // In each row, UnitSize is the smaller of account.UnitSize 100000 and the product's DAmount
    // (100000 for EURJPY, 100 from addProduct otherwise), and Amount is quantity times UnitSize. A
    // sell opens at the bid. For the cross, margin is 200000 / 100 x 1.09 = 2180 and pip value is
    // 200000 x 0.01 x 0.0067 = 13.4; for gold, margin is 300 / 100 x 1950.71 = 5852.13.
    for (const auto& o : orders) {
        TNewBillInput in;
        in.Sell = o.sell;
        in.Quantity = o.quantity;
        TCustBillItem bill;
        BuildNewBill(*o.p, account, in, bill);
        EXPECT_EQ(bill.UnitSize, o.unitSize) << o.p->Symbol;
        EXPECT_EQ(bill.Amount, o.amount) << o.p->Symbol;
        EXPECT_EQ(bill.OpenPrice, o.openPrice) << o.p->Symbol;
        EXPECT_EQ(bill.ClosePrice, o.closePrice) << o.p->Symbol;
        EXPECT_TRUE(near(bill.PipValue, o.pipValue)) << o.p->Symbol << ": " << bill.PipValue;
        EXPECT_TRUE(near(bill.usedMrg, o.usedMrg)) << o.p->Symbol << ": " << bill.usedMrg;
    }
}

// Integer figures saturate instead of wrapping. A bid of 1e6 against 1.2000 is about 1e10 pips,
// which is clamped to the int32 maximum for the buy; the sell, whose ask jumps, is clamped to the
// minimum.
TEST(Bills, integerFiguresStopAtTheirLimit)
{
    Book book;
    book.eur->Bid = 1e6; // a price far off: the pip count is beyond 32 bits
    auto* up = book.bill(book.open, "U", 1, 100, 1.2000);
    book.open.RecalcBill(*up);
    EXPECT_EQ(up->pips, std::numeric_limits<std::int32_t>::max());
    auto* down = book.bill(book.open, "D", 0, 100, 1.2000);
    book.eur->Ask = 1e6;
    book.open.RecalcBill(*down);
    EXPECT_EQ(down->pips, std::numeric_limits<std::int32_t>::min());

    Book big; // two buys whose amounts sum past 32 bits
    big.bill(big.open, "A", 1, 2000000000, 1.2)->Qty = 2000000000;
    big.bill(big.open, "B", 1, 2000000000, 1.2)->Qty = 2000000000;
    big.summs.Rebuild();
    TCustBillSummItem* row = nullptr;
    ASSERT_TRUE(big.summs.FindSumm("EURUSD", 1, row));
    // 2e9 + 2e9 exceeds 32 bits, so both Amount and Qty are clamped to the int32 maximum, and a
    // later tick leaves them there.
    EXPECT_EQ(row->Amount, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(row->Qty, std::numeric_limits<std::int32_t>::max());
    bool changed = false;
    big.summs.UpdateTick(tick("EURUSD", 1.2, 1.2003), changed);
    EXPECT_EQ(row->Amount, std::numeric_limits<std::int32_t>::max());
}

// BuildNewBill fills a bill from the product quote, the customer's lot step and leverage, and the
// input.
TEST(BillRequests, marketAndPendingOrders)
{
    TProductItem p;
    p.Symbol = "EURUSD";
    p.Bid = 1.2000;
    p.Ask = 1.2003;
    p.dUnit = 0.0001;
    p.DAmount = 100000;
    p.Rate = 1;
    p.MRate = 1.2;
    TCustomerItem c;
    c.CustId = "D1";
    c.UnitSize = 10000; // a lot step of 0.1
    c.Leverage = 100;

    TCustBillItem mo;
    // For this market buy, the bill opens at the ask and ClosePrice is the bid. Qty is 0.3 / 0.1 =
    // 3 steps and Amount is 3 x 10000. PipValue is 30000 x 0.0001 x 1 = 3.0 and margin is 30000 /
    // 100 x 1.2 = 360.
    BuildNewBill(p, c, TNewBillInput{.Sell = false, .Quantity = 0.3, .UseStop = true, .Stop = 1.19}, mo);
    EXPECT_EQ(mo.stype, "MO");
    EXPECT_EQ(mo.itype, 1);
    EXPECT_EQ(mo.OpenPrice, 1.2003);
    EXPECT_EQ(mo.ClosePrice, 1.2000);
    EXPECT_EQ(mo.State, 1);
    EXPECT_EQ(mo.UnitSize, 10000);
    EXPECT_EQ(mo.Qty, 3); // 0.3 / 0.1 is a breadth under 3 in binary
    EXPECT_EQ(mo.Amount, 30000);
    EXPECT_NEAR(mo.PipValue, 3.0, 1e-12);
    EXPECT_NEAR(mo.usedMrg, 360.0, 1e-9);
    EXPECT_EQ(mo.Stop, 1.19);
    EXPECT_EQ(mo.Limit, 0);
    EXPECT_EQ(mo.Leverage, 100);
    EXPECT_EQ(mo.CustId, "D1");

    // Pending kinds by side and price: a buy above the ask and a sell at or below the bid are ES;
    // a buy at or below the ask and a sell above the bid are EL. Price records the current quote
    // of the opening side, and Quantity 1 is 10 steps of 0.1.
    struct Case {
        bool sell;
        double price;
        const char* stype;
    } cases[] = {
        {false, 1.2010, "ES"}, {false, 1.2003, "EL"}, {false, 1.1990, "EL"},
        {true, 1.2010, "EL"},  {true, 1.2000, "ES"},  {true, 1.1990, "ES"},
    };
    for (const auto& k : cases) {
        TCustBillItem b;
        BuildNewBill(p, c, TNewBillInput{.Sell = k.sell, .Quantity = 1, .Pending = true, .Price = k.price}, b);
        EXPECT_EQ(b.stype, k.stype) << k.sell << " at " << k.price;
        EXPECT_EQ(b.State, 2);
        EXPECT_EQ(b.Price, k.sell ? 1.2000 : 1.2003);
        EXPECT_EQ(b.Qty, 10);
    }
    TCustBillItem odd;
    // 0.25 is 2.5 steps of 0.1, which becomes 2.
    BuildNewBill(p, c, TNewBillInput{.Quantity = 0.25}, odd);
    EXPECT_EQ(odd.Qty, 2); // whole steps only
}

// BuildCloseRequest makes an opposite-side CT order for the requested quantity, with a fresh key,
// no close figures and RefBillId pointing at the position. Amount uses the position's UnitSize (2
// x 100 = 200), not the account's 100000.
TEST(BillRequests, closeRequestCopiesThePosition)
{
    TCustomerItem c;
    c.UnitSize = 100000;
    TCustBillItem pos;
    pos.FId = 7;
    pos.BillId = "B77";
    pos.Symbol = "XAUUSD";
    pos.itype = 0;
    pos.UnitSize = 100;
    pos.Qty = 5;
    pos.Amount = 500;
    pos.CloseQty = 1;
    pos.CloseAmount = 100;
    pos.OpenPrice = 1900;
    pos.Stop = 1950;
    TCustBillItem req;
    BuildCloseRequest(pos, c, 2, req);
    EXPECT_EQ(req.FId, 0);
    EXPECT_EQ(req.BillId, "");
    EXPECT_EQ(req.stype, "CT");
    EXPECT_EQ(req.itype, 1);
    EXPECT_EQ(req.Qty, 2);
    EXPECT_EQ(req.Amount, 200);
    EXPECT_EQ(req.CloseQty, 0);
    EXPECT_EQ(req.CloseAmount, 0);
    EXPECT_EQ(req.RefBillId, "B77");
    EXPECT_EQ(req.OpenPrice, 1900);
    EXPECT_EQ(req.Stop, 1950);
    EXPECT_EQ(req.Symbol, "XAUUSD");
}

// Bill columns must end with State then TradeNum, and history columns must run from FId to
// TradeNum.
TEST(Bills, reportLayouts)
{
    const auto bills = TCustBills::DefineReportFields();
    ASSERT_GE(bills.size(), 2u);
    EXPECT_EQ(bills[bills.size() - 2].Name, "State");
    EXPECT_EQ(bills.back().Name, "TradeNum");
    for (const auto& f : bills) EXPECT_NE(f.Name, "Limit"); // the bill dataset has no Limit column
    const auto hist = TCustHistorys::DefineReportFields();
    EXPECT_EQ(hist.front().Name, "FId");
    EXPECT_EQ(hist.back().Name, "TradeNum");
}

// The open list keeps a symbol index for ticks, and this test checks that the index follows
// deletes, additions and symbol changes.
TEST(Bills, ticksFollowBillsThatJoinLeaveOrChangeSymbol)
{
    Book book;
    auto* gbp = addProduct(book.products, "GBPUSD", 1, 4, 0.0001);
    gbp->Rate = 1;
    auto* a = book.bill(book.open, "A", 1, 100, 1.2000);
    auto* b = book.bill(book.open, "B", 1, 100, 1.2000);
    bool changed = false;
    feed(book.products, tick("EURUSD", 1.2010, 1.2013));
    book.open.UpdateTick(tick("EURUSD", 1.2010, 1.2013), changed);
    EXPECT_EQ(a->pips, 10);

    book.open.DeleteBill("A"); // a left bill is not touched (the index must not keep it)
    auto* c = book.bill(book.open, "C", 1, 100, 1.2000);
    feed(book.products, tick("EURUSD", 1.2020, 1.2023));
    book.open.UpdateTick(tick("EURUSD", 1.2020, 1.2023), changed);
    EXPECT_EQ(b->pips, 20);
    EXPECT_EQ(c->pips, 20);

    // b's symbol is changed in place without SymbolsChanged, and the EURUSD tick already skips it:
    // b stays at 20 pips while c moves to 30.
    b->Symbol = "GBPUSD"; // changed away in place: no longer a EURUSD bill
    feed(book.products, tick("EURUSD", 1.2030, 1.2033));
    book.open.UpdateTick(tick("EURUSD", 1.2030, 1.2033), changed);
    EXPECT_EQ(b->pips, 20);
    EXPECT_EQ(c->pips, 30);
    c->Symbol = "gbpusd";
    // After SymbolsChanged, the lowercase "gbpusd" matches the GBPUSD tick, so both bills take the
    // 1.3000 bid.
    book.open.SymbolsChanged();
    feed(book.products, tick("GBPUSD", 1.3000, 1.3003));
    book.open.UpdateTick(tick("GBPUSD", 1.3000, 1.3003), changed);
    EXPECT_EQ(b->ClosePrice, 1.3000);
    EXPECT_EQ(c->ClosePrice, 1.3000);

    // Summaries take the close price of the last bill in list order, also after a sort.
    book.open.Sort("BillId");
    book.summs.Rebuild();
    TCustBillSummItem* row = nullptr;
    ASSERT_TRUE(book.summs.FindSumm("GBPUSD", 1, row));
    // Both GBPUSD buys of 100 fall into one row.
    EXPECT_EQ(row->Amount, 200);
    book.products.Items(0)->Symbol = "EURUSD2"; // a product renamed in place and announced
    // After SymbolsChanged, lookup by the old name fails and the new name is found regardless of
    // case.
    book.products.SymbolsChanged();
    EXPECT_EQ(book.products.ProductBySymbol("EURUSD"), nullptr);
    EXPECT_EQ(book.products.ProductBySymbol("eurusd2"), book.eur);
}

// A bill deleted by index while updates are held must still leave the tick path. The held tick
// moves B to (1.2010 - 1.2000) / 0.0001 = 10 pips and reports a change.
TEST(Bills, aBillLeftWhileUpdatesAreHeldIsNeverTouched)
{
    Book book;
    book.bill(book.open, "A", 1, 100, 1.2000);
    auto* b = book.bill(book.open, "B", 1, 100, 1.2000);
    bool changed = false;
    book.open.UpdateTick(tick("EURUSD", 1.2050, 1.2053), changed);
    TCustBillItem* a = nullptr;
    int at = -1;
    ASSERT_TRUE(book.open.FindBill("A", a, at));
    book.open.BeginUpdate();
    book.open.Delete(at); // with updates held the list says nothing about it
    feed(book.products, tick("EURUSD", 1.2010, 1.2013));
    book.open.UpdateTick(tick("EURUSD", 1.2010, 1.2013), changed);
    book.open.EndUpdate();
    EXPECT_TRUE(changed);
    EXPECT_EQ(b->pips, 10);
}
