/*
 * Checks several pieces of the server. The seeded store holds the demo customers and products.
 * Texts go through bound parameters and survive a reopen, together with the per-name counters. The
 * simulated market is reproducible from its seed and keeps each quote's spread and rounding. Bar
 * history is deterministic, aligned to period starts, and continues with live ticks.
 */
#include "core/Gbk.h"
#include "core/PasswordDigest.h"
#include "model/BarProtocol.h"
#include "model/TCustomerItem.h"
#include "model/TProductItem.h"
#include "server/chart/BarHistory.h"
#include "server/market/TMarket.h"
#include "server/store/DealerStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <set>

using namespace zepora::dealer;
using namespace zepora::model;
using zepora::serial::FieldValue;

TEST(DealerStore, freshStoreHoldsTheDemoContent)
{
    // An in-memory store is new on every run, so it is always freshly seeded.
    DealerStore store(":memory:");
    EXPECT_TRUE(store.freshlySeeded());
    // Sorted by CustId, so DEMO1 to DEMO5 come before LIVE1.
    auto customers = store.customers().selectAll<TCustomerItem>({}, {}, "\"CustId\"");
    ASSERT_EQ(customers.size(), 6u);
    for (int i = 1; i <= 5; ++i) {
        const TCustomerItem& c = *customers[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(c.CustId, "DEMO" + std::to_string(i));
        // Passwords are stored as digests of "demo" followed by the customer's number.
        EXPECT_EQ(c.password, zepora::core::PasswordDigest("demo" + std::to_string(i)));
        EXPECT_EQ(c.itype, 0);
    }
    EXPECT_EQ(customers[5]->CustId, "LIVE1");
    EXPECT_EQ(customers[5]->itype, 1);

    auto products = store.products().selectAll<TProductItem>();
    std::set<int> kinds;
    for (auto& p : products) kinds.insert(p->itype);
    // The seeded products cover exactly item types 1 to 4.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
    auto silver = store.products().selectAll<TProductItem>("\"Symbol\" = ?1", {FieldValue(std::string("XAGUSD"))});
    ASSERT_EQ(silver.size(), 1u);
    // Names are held in GBK, so the UTF-8 literal is converted before comparing.
    EXPECT_EQ(silver[0]->sName, zepora::core::Utf8ToGbk("白银"));
}

TEST(DealerStore, textsAreBoundAsDataAndSurviveAReopen)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("dealer.db").toStdString();
    // Text that would break a query if it were spliced into SQL. Finding it again with ?1 proves
    // it was bound as data.
    const std::string hostile = "x'); DROP TABLE customers; --\"";
    {
        DealerStore store(path);
        TCustomerItem c;
        c.CustId = hostile;
        c.FirstName = zepora::core::Utf8ToGbk("王五");
        c.Balance = 12.5;
        store.customers().upsert(c);
        c.Balance = 13.5; // same key: replaced, not added
        store.customers().upsert(c);
        // nextNumber hands out successive values per name, starting at the given base. The counter
        // persists, so the call after the reopen returns 102.
        EXPECT_EQ(store.nextNumber("bill", 100), 100);
        EXPECT_EQ(store.nextNumber("bill", 100), 101);
    }
    DealerStore again(path);
    EXPECT_FALSE(again.freshlySeeded());
    auto found = again.customers().selectAll<TCustomerItem>("\"CustId\" = ?1", {FieldValue(hostile)});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_DOUBLE_EQ(found[0]->Balance, 13.5);
    EXPECT_EQ(found[0]->FirstName, zepora::core::Utf8ToGbk("王五"));
    // Seven rows: six seeded plus the one upserted twice. This also shows the customers table was
    // not dropped.
    EXPECT_EQ(again.customers().count(), 7);
    EXPECT_EQ(again.nextNumber("bill", 100), 102);
}

TEST(TMarket, theSeedFixesTheWalkAndQuotesKeepTheirSpread)
{
    // Builds a market with two symbols and a cross derived from them.
    auto make = [](std::uint64_t seed) {
        TMarket m(seed);
        m.addSymbol("EURUSD", 4, 0.0001, 3, 1.0850, 0.0001);
        m.addSymbol("USDJPY", 2, 0.01, 3, 148.50, 0.0001);
        m.addCross("EURJPY", 2, 0.01, 5, "EURUSD", "USDJPY");
        return m;
    };
    // Two markets with seed 7 must walk identically. Seed 8 must differ from them at some step.
    TMarket a = make(7), b = make(7), c = make(8);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const auto ta = a.step(1000 + i), tb = b.step(1000 + i), tc = c.step(1000 + i);
        ASSERT_EQ(ta.size(), tb.size());
        for (std::size_t k = 0; k < ta.size(); ++k) {
            EXPECT_EQ(ta[k]->symbol, tb[k]->symbol);
            EXPECT_EQ(ta[k]->bid, tb[k]->bid);
        }
        differs |= a.quote("EURUSD")->bid != c.quote("EURUSD")->bid;
    }
    EXPECT_TRUE(differs);
    for (const char* s : {"EURUSD", "USDJPY", "EURJPY"}) {
        const MarketQuote& q = *a.quote(s);
        // For every symbol, including the cross, ask minus bid equals pips times unit.
        EXPECT_NEAR(q.ask - q.bid, q.pips * q.dUnit, 1e-9) << s;
        EXPECT_LE(q.low, q.bid);
        EXPECT_GE(q.high, q.bid);
        EXPECT_DOUBLE_EQ(q.bid, TMarket::roundTo(q.bid, q.digit));
    }
    const MarketQuote& eu = *a.quote("EURUSD");
    const MarketQuote& uj = *a.quote("USDJPY");
    // The cross bid must be near the product of the two legs' mid prices, within 0.006.
    EXPECT_NEAR(a.quote("EURJPY")->bid, (eu.bid + eu.ask) / 2 * ((uj.bid + uj.ask) / 2), 0.006);

    // Moving a leg returns two quotes, the leg and then its cross. A price set directly on the
    // cross, or on an unknown symbol, changes nothing.
    const auto moved = a.setPrice("USDJPY", uj.bid + 1.0, 5000);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0]->flag, 1);
    EXPECT_EQ(moved[1]->symbol, "EURJPY");
    EXPECT_TRUE(a.setPrice("EURJPY", 160.0, 5000).empty()) << "a cross follows its legs only";
    EXPECT_TRUE(a.setPrice("NOPE", 1.0, 5000).empty());
}

TEST(BarHistory, historyIsDeterministicAlignedAndJoinsTheLiveMarket)
{
    // The anchor lies 57 seconds into its minute, which tests that bars still start on period
    // boundaries.
    const std::int64_t anchor = 1700000000 + 37; // not on a minute
    BarHistory one(42, anchor), two(42, anchor);
    one.addSymbol("XAUUSD", 1950.00, 2, 0.0002);
    // Added in lower case but queried in upper case, yet both histories match, so symbol names are
    // matched without regard to case.
    two.addSymbol("xauusd", 1950.00, 2, 0.0002);
    for (std::int32_t period : {1, 5, 15, 30, 60, 240, 1440, 10080, 43200}) {
        const auto a = one.bars("XAUUSD", period, 300), b = two.bars("XAUUSD", period, 300);
        ASSERT_FALSE(a.empty()) << period;
        ASSERT_EQ(a.size(), b.size()) << period;
        EXPECT_LE(a.size(), 300u);
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].time, b[i].time);
            EXPECT_EQ(a[i].close, b[i].close);
            // Each bar's time is the start of its period as BarStart computes it.
            EXPECT_EQ(BarStart(period, a[i].time), a[i].time) << period;
            if (i) {
                EXPECT_GT(a[i].time, a[i - 1].time) << period;
            }
        }
        EXPECT_DOUBLE_EQ(a.back().close, 1950.00) << "the last history bar closes at the live start price";
    }
    // With the anchor 57 seconds into its minute, ticks at +30 and +40 fall into the next minute
    // and +100 into the one after. The three latest bars are therefore the minute before the
    // anchor's minute and two live minutes.
    one.onTick("XAUUSD", 1951.00, anchor + 30);
    one.onTick("XAUUSD", 1949.00, anchor + 40);
    one.onTick("XAUUSD", 1950.50, anchor + 100);
    const auto live = one.bars("XAUUSD", 1, 3);
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[1].time, (anchor + 30) / 60 * 60);
    EXPECT_EQ(live[0].time, anchor / 60 * 60 - 60);
    // The live bar opens at the first tick, 1951.00, and its low and close come from the second
    // tick, 1949.00.
    EXPECT_DOUBLE_EQ(live[1].open, 1951.00);
    EXPECT_DOUBLE_EQ(live[1].low, 1949.00);
    EXPECT_DOUBLE_EQ(live[1].close, 1949.00);
    EXPECT_DOUBLE_EQ(live[2].close, 1950.50);

    // Period 7 is not one of the periods listed above, so it yields no bars.
    EXPECT_TRUE(one.bars("XAUUSD", 7, 10).empty());
    const std::string header = MakeBarRequest("NOPE", 5, 2, 0);
    EXPECT_EQ(one.answer(header), header) << "an unknown symbol gets the header alone";
    const std::string gold = one.answer(MakeBarRequest("XAUUSD", 60, 2, 0), 10);
    // With a limit of 10, the reply is expected to be 148 + 10 × 44 = 588 bytes.
    EXPECT_EQ(gold.size(), 148u + 10 * 44);
}
