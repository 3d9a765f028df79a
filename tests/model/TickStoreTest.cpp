/*
 * Tests for TTickContainer, which registers symbols and accepts 45-byte tick images, either as
 * OnIPClientRecvDataX payloads under command 401 or one at a time through OnTick. It keeps a
 * capped history per symbol and hands each accepted tick to its observers in the order they were
 * added. Recorder appends "name:SYMBOL@bid" to one shared vector, so a test can compare the exact
 * call sequence. Thrower shows that an observer's exception is logged and skipped. The fixture's
 * log() holds the container's log lines, and FakeLink stands behind SetFeedActive through the link
 * factory.
 */
#include "ModelTestSupport.h"
#include "model/TCustBillSumms.h"
#include "model/TCustBills.h"
#include "model/TTickContainer.h"
#include "model/TTickUpdateObserver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace zepora::model;
using namespace modeltest;

namespace {

// Records the order in which observers see ticks.
struct Recorder : zepora::serial::TLumCollectionOf<TTickUpdateObserverItem> {
    // Every Recorder keeps a reference to the same vector, the fixture's calls, so entries from
    // different observers interleave in true call order. The vector must outlive the recorder.
    Recorder(std::vector<std::string>& calls, std::string name) : calls(calls), name(std::move(name)) {}
    void UpdateTick(const TTickRec& t, bool& changed) override
    {
        changed = true;
        // std::to_string prints six decimals, so a bid of 1.1 becomes "1.100000", as the expected
        // strings spell it.
        calls.push_back(name + ":" + std::string(t.SymbolText()) + "@" + std::to_string(t.Bid));
    }
    // This is the name the container writes when an observer throws; Thrower's name is the one the
    // log search looks for.
    std::string ClassName() const override { return "Recorder"; }
    std::vector<std::string>& calls;
    std::string name;
};

struct Thrower : zepora::serial::TLumCollectionOf<TTickUpdateObserverItem> {
    // It throws on every tick, so every delivery exercises the container's catch-and-continue
    // path.
    void UpdateTick(const TTickRec&, bool&) override { throw std::runtime_error("boom"); }
    std::string ClassName() const override { return "TThrowingObserver"; }
};

// Ticks are concatenated in order as 45-byte images, the unit OnIPClientRecvDataX cuts a payload
// into; two ticks give 90 bytes.
std::string payload(std::initializer_list<TTickRec> ticks)
{
    std::string out;
    for (const auto& t : ticks) {
        char raw[45];
        t.ToBytes(raw);
        out.append(raw, 45);
    }
    return out;
}

class TickStore : public LogFixture {
protected:
    // The log capture starts first so registration lines are caught too. Each test begins with
    // EURUSD and XAUUSD registered and the store active, because an inactive store drops ticks.
    void SetUp() override
    {
        LogFixture::SetUp();
        store.RegisterSymbol("EURUSD", "EURUSD", 0.0001, 3);
        store.RegisterSymbol("XAUUSD", "GOLD", 0.01, 50);
        store.Active = true;
    }
    TTickContainer store;
    std::vector<std::string> calls;
};

} // namespace

// A 90-byte payload under 401 reaches the observer as two ticks in payload order. A payload that
// is not whole ticks is rejected as a whole and logged.
TEST_F(TickStore, quotePayloadsOfWholeTicksOnly)
{
    Recorder rec(calls, "r");
    store.AddObserver(&rec);
    const std::string two = payload({tick("EURUSD", 1.1, 1.2), tick("XAUUSD", 1900, 1901)});
    ASSERT_EQ(two.size(), 90u);
    store.OnIPClientRecvDataX(401, two.data(), 90);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:EURUSD@1.100000", "r:XAUUSD@1900.000000"}));

    calls.clear();
    // 89 bytes is one complete tick plus 44 bytes, yet not even the complete tick is delivered.
    store.OnIPClientRecvDataX(401, two.data(), 89);
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(log().find(";TTickContainer.OnIPClientRecvDataX  Failed\r\n"), std::string::npos);

    // The log size is taken first, so the check afterwards proves the other command and the empty
    // payload add no log line.
    const auto before = log().size();
    store.OnIPClientRecvDataX(400, two.data(), 90); // another command: ignored without a line
    store.OnIPClientRecvDataX(401, two.data(), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log().size(), before);
}

// The ticks come in as "eurusd" but are found under "EURUSD", so symbol lookup ignores case. Bids
// run 1 to 31, so with a cap of 30 the oldest, bid 1, is dropped and the history starts at 2.
TEST_F(TickStore, keepsThirtyTicksAndTheNewestLast)
{
    for (int i = 1; i <= 31; ++i) store.OnTick(tick("eurusd", i, i + 0.5, i));
    TSymbolTicks* item = nullptr;
    ASSERT_TRUE(store.FindSymbol("EURUSD", item));
    const auto history = item->History();
    ASSERT_EQ(history.size(), 30u);
    EXPECT_EQ(double{history.front().Bid}, 2); // the first tick was dropped (a packed field, read by value)
    TTickRec last;
    ASSERT_TRUE(store.GetLastTick("EURUSD", last));
    EXPECT_EQ(double{last.Bid}, 31);
    EXPECT_FALSE(store.GetLastTick("XAUUSD", last)); // registered, no tick yet
    EXPECT_FALSE(store.GetLastTick("NOPE", last));
}

// A zero bid, an unregistered symbol and an inactive store each stop the tick before observers and
// before the last-tick store.
TEST_F(TickStore, inactiveZeroBidAndUnknownTicksReachNobody)
{
    Recorder rec(calls, "r");
    store.AddObserver(&rec);
    store.OnTick(tick("EURUSD", 0, 1.2));    // zero bid
    store.OnTick(tick("GBPUSD", 1.3, 1.31)); // never registered
    store.Active = false;
    store.OnTick(tick("EURUSD", 1.1, 1.2));
    EXPECT_TRUE(calls.empty());
    TTickRec last;
    EXPECT_FALSE(store.GetLastTick("EURUSD", last));
}

// Digit follows from the unit: 0.0001 gives 4, 0.01 gives 2, 0 gives 0. Registering "audusd" again
// returns the existing entry unchanged, so the first values win. RegisterProducts takes DSymbol,
// Pips and Digit from the product.
TEST_F(TickStore, registrationKeepsTheFirstValues)
{
    TSymbolTicks* first = store.RegisterSymbol("AUDUSD", "AUD", 0.0001, 2);
    EXPECT_EQ(first->Digit, 4);
    EXPECT_EQ(first->MaxTicks, 30);
    TSymbolTicks* again = store.RegisterSymbol("audusd", "X", 0.01, 9);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->dUnit, 0.0001);
    EXPECT_EQ(again->DSymbol, "AUD");
    EXPECT_EQ(store.RegisterSymbol("ZERO", "Z", 0, 0)->Digit, 0);

    TProducts products;
    auto* gold = addProduct(products, "XAGUSD", 1, 3, 0.001);
    gold->DSymbol = "SILVER";
    gold->Pips = 20;
    store.RegisterProducts(products);
    TSymbolTicks* silver = nullptr;
    ASSERT_TRUE(store.FindSymbol("XAGUSD", silver));
    EXPECT_EQ(silver->DSymbol, "SILVER");
    EXPECT_EQ(silver->Pips, 20);
    EXPECT_EQ(silver->Digit, 3);
    EXPECT_EQ(store.RegisterSymbol("GOLD2", "G", 0.01, 0)->Digit, 2);
}

// Adding a observer a second time is ignored, which keeps the count at 3. The throwing observer
// between a and b does not stop b from getting each tick. After a is removed, only b is called.
TEST_F(TickStore, observersInOrderAndAThrowingOneIsLoggedAndSkipped)
{
    Recorder a(calls, "a");
    Thrower bad;
    Recorder b(calls, "b");
    store.AddObserver(&a);
    store.AddObserver(&bad);
    store.AddObserver(&b);
    store.AddObserver(&a); // already there
    EXPECT_EQ(store.ObserverCount(), 3);
    store.OnTick(tick("EURUSD", 1.5, 1.6));
    store.OnTick(tick("EURUSD", 1.7, 1.8));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:EURUSD@1.500000", "b:EURUSD@1.500000", "a:EURUSD@1.700000",
                                               "b:EURUSD@1.700000"}));
    EXPECT_NE(log().find(";!!! Except TTickContainer.DoUpdateTick  TThrowingObserver\r\n"), std::string::npos);

    store.RemoveObserver(&a);
    calls.clear();
    store.OnTick(tick("EURUSD", 1.9, 2.0));
    EXPECT_EQ(calls, std::vector<std::string>{"b:EURUSD@1.900000"});
}

// The first observer removes itself in the middle of handing out a tick; the one after it still
// gets that tick exactly once, and one observer remains.
TEST_F(TickStore, anObserverMayLeaveWhileTicksAreHandedOut)
{
    TTickUpdateObserver leaving;
    Recorder after(calls, "after");
    leaving.OnTick = [&](TTickUpdateObserver& sender, const TTickRec&) { store.RemoveObserver(&sender); };
    store.AddObserver(&leaving);
    store.AddObserver(&after);
    store.OnTick(tick("EURUSD", 1.5, 1.6));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(store.ObserverCount(), 1);
}

// Order of registration is order of update. Products set Bid, with 1.10104 rounded to 4 digits
// giving 1.1010. The bill then gets (1.1010 - 1.1000) / 0.0001 = 10 pips, the summary gets MTMpl
// 1000 * 0.0010 = 1.0, and the window reads that value last.
TEST_F(TickStore, domainChainSeesCurrentPrices)
{
    TProducts products;
    addProduct(products, "EURUSD", 1, 4, 0.0001);
    TCustBills open(false);
    open.Products = &products;
    auto* b = open.AddBill("B1");
    b->Symbol = "EURUSD";
    b->itype = 1;
    b->Amount = 1000;
    b->OpenPrice = 1.1000;
    b->dUnit = 0.0001;
    TCustBillSumms summs;
    summs.Bills = &open;
    summs.Products = &products;
    summs.Rebuild();
    TTickUpdateObserver window;
    double seen = 0;
    window.OnTick = [&](TTickUpdateObserver&, const TTickRec&) { seen = summs.Items(0)->MTMpl; };
    // A list of base pointers lets the four differently typed collections be added in one loop, in
    // the order that fixes delivery.
    for (zepora::serial::TLumCollection* o : std::initializer_list<zepora::serial::TLumCollection*>{
             &products, &open, &summs, &window})
        store.AddObserver(o);
    store.OnTick(tick("EURUSD", 1.10104, 1.1013));
    EXPECT_EQ(products.Items(0)->Bid, 1.1010);
    EXPECT_EQ(b->pips, 10);
    EXPECT_NEAR(seen, 1000 * 0.0010, 1e-9); // the window ran after products, bills and summaries
}

namespace {

// This link counts Connect calls, keeps the last settings and can be made to throw, so tests can
// see how SetFeedActive handles a refused connection.
struct FakeLink : TDataLink {
    int connects = 0;
    bool up = false;
    bool throwOnConnect = false;
    TLinkSettings last;
    bool IsConnected() const override { return up; }
    void Connect(const TLinkSettings& s) override
    {
        ++connects;
        last = s;
        if (throwOnConnect) throw std::runtime_error("refused");
        up = true;
    }
    void Disconnect() override { up = false; }
    bool Send(const char*, int) override { return up; }
};

} // namespace

// The first activation creates the link through the factory and sets Active even though Connect
// throws; the exception does not leave SetFeedActive. A second call connects. A call while
// connected does not connect again. Deactivating clears Active and disconnects.
TEST_F(TickStore, feedSwitchConnectsWithTheSettingsAndSwallowsFailures)
{
    FakeLink* link = nullptr;
    // The container takes the returned unique_ptr; link is only a non-owning pointer the test
    // keeps for inspection.
    store.SetLinkFactory([&](TTickContainer&) {
        auto l = std::make_unique<FakeLink>();
        link = l.get();
        link->throwOnConnect = true;
        return l;
    });
    store.Active = false;
    store.LinkSettings.Host = "quotes.example";
    store.LinkSettings.Port = 4792;
    store.SetFeedActive(true);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(store.Active);
    EXPECT_EQ(link->connects, 1);
    EXPECT_EQ(link->last.Host, "quotes.example");
    link->throwOnConnect = false;
    store.SetFeedActive(true);
    EXPECT_TRUE(link->up);
    store.SetFeedActive(true); // connected: nothing to do
    EXPECT_EQ(link->connects, 2);
    store.SetFeedActive(false);
    EXPECT_FALSE(store.Active);
    EXPECT_FALSE(link->up);
}
