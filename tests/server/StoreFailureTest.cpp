// A store that another connection holds locked makes every change of an account fail. The dealer must
// keep serving, its book must stay what the store holds, and the change must happen once the lock is gone.
#include "DealerE2EFixture.h"
#include "StoreCheck.h"

#include "server/store/SqliteDb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;
using namespace zepora::model;

namespace {

// Another connection to the store holding its write lock until release().
class StoreLock {
public:
    // The constructor opens a second connection to the same file and starts an immediate
    // transaction, which takes the write lock at once. From then on, every write through the
    // dealer's own connection waits out its busy timeout and then fails. m_held starts true, so
    // the lock counts as held from construction.
    explicit StoreLock(const std::string& path) : m_db(path) { m_db.execFixed("BEGIN IMMEDIATE"); }
    ~StoreLock() { release(); }
    void release()
    {
        // Rolling back ends the transaction and frees the lock. Clearing m_held makes a second
        // call do nothing, so an explicit release() followed by the destructor rolls back only
        // once.
        if (m_held) m_db.execFixed("ROLLBACK");
        m_held = false;
    }

private:
    SqliteDb m_db;
    bool m_held = true;
};

// Builds a heap request for DEMO1 from the given fields. Callers dereference it inside one full
// expression, so the temporary lives until the engine call returns.
std::unique_ptr<TCustBillItem> request(const std::string& symbol, int itype, int qty, const std::string& stype,
                                       double at, double stop)
{
    auto r = std::make_unique<TCustBillItem>();
    r->CustId = "DEMO1";
    r->Symbol = symbol;
    r->itype = itype;
    r->Qty = qty;
    r->stype = stype;
    r->OpenPrice = at;
    r->Stop = stop;
    return r;
}

// The store lives in a file in a temporary directory rather than in memory, because StoreLock
// needs to open a second connection to the same database.
class LockedStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("dealer.db").toStdString();
        store = std::make_unique<DealerStore>(path);
        // A short busy timeout makes each write under the lock give up quickly instead of stalling
        // the test.
        store->db().setBusyTimeout(20);
        engine = std::make_unique<TradingEngine>(*store);
        // Pins the engine's clock to one value, so every run sees the same time.
        engine->setClock([] { return 45000.5; });
        // Gives XAUUSD a quote before any order is placed: bid 1950.00, ask 1950.50.
        price(1950.00);
    }

    // Sets the ask half a point above the bid, then runs the market step for the symbol. It
    // returns the change sets that step produced, for example one for a stop that fired.
    std::vector<ChangeSet> price(double bid)
    {
        engine->applyPrice("XAUUSD", bid, bid + 0.50);
        return engine->processMarket("XAUUSD");
    }

    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<DealerStore> store;
    std::unique_ptr<TradingEngine> engine;
};

} // namespace

TEST_F(LockedStore, everyFailedChangeLeavesTheBookAsTheStoreHasIt)
{
    ChangeSet c;
    // Stores a position of 2 with a stop at 1945.00 and a pending order at 1940.00 while the store
    // is still free. Both later changes refer to their bill ids.
    const TradeResult position = engine->newOrder("DEMO1", *request("XAUUSD", 1, 2, "MO", 0, 1945.00), c);
    const TradeResult pending = engine->newOrder("DEMO1", *request("XAUUSD", 1, 1, "EL", 1940.00, 0), c);
    ASSERT_TRUE(position.ok() && pending.ok());
    // Snapshot of the book as the store holds it. Every failed change below must leave this text
    // unchanged.
    const std::string before = bookText(*engine, "DEMO1");

    StoreLock lock(path);
    TCustBillItem close;
    close.RefBillId = position.billId;
    close.Qty = 1;
    TCustBillItem cancel;
    cancel.BillId = pending.billId;
    TCustBillItem modify;
    modify.BillId = position.billId;
    modify.Stop = 1944.00;
    TCustomerItem newcomer;
    newcomer.FirstName = "x";
    std::string id;
    // Each change is paired with a name for the failure messages. Every one writes to the store,
    // so each is expected to throw StoreError.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"market order", [&] { engine->newOrder("DEMO1", *request("XAUUSD", 1, 1, "MO", 0, 0), c); }},
        {"pending order", [&] { engine->newOrder("DEMO1", *request("XAUUSD", 0, 1, "EL", 1960.00, 0), c); }},
        {"close", [&] { engine->closeOrder("DEMO1", close, c); }},
        {"cancel", [&] { engine->cancelOrder("DEMO1", cancel, c); }},
        {"modify", [&] { engine->modifyOrder("DEMO1", modify, c); }},
        {"close all", [&] { engine->closeAll("DEMO1", c); }},
        {"password", [&] { engine->changePassword("DEMO1", "DEMO1", 0, "0123456789abcdef"); }},
        {"registration", [&] { engine->registerCustomer(newcomer, id); }},
        {"fund", [&] { engine->fundMovement("DEMO1", "DP", 100, "", c, id); }},
    };
    for (const auto& [what, change] : changes) {
        // Reset before each change, so the empty check covers only that change's pushes.
        c = ChangeSet();
        EXPECT_THROW(change(), StoreError) << what;
        EXPECT_TRUE(c.empty()) << what << ": pushes of a change that was not stored";
        EXPECT_EQ(bookText(*engine, "DEMO1"), before) << what;
    }
    // The failed registration must leave no DEMO6 customer in the engine.
    EXPECT_EQ(engine->customer("DEMO6"), nullptr);

    // Triggers and the overnight charge do not throw: the change waits for the store.
    EXPECT_TRUE(price(1944.90).empty()) << "the stop fired without being stored";
    // The charge yields no change sets while the store is locked, but it stays due, so a later
    // retry still owes it.
    EXPECT_TRUE(engine->chargeOvernight().empty());
    EXPECT_TRUE(engine->overnightDue());
    EXPECT_TRUE(engine->creditDividends().empty());
    EXPECT_TRUE(engine->dividendsDue());
    EXPECT_EQ(bookText(*engine, "DEMO1"), before);
    // Bid 1944.90 is below the 1945.00 stop, yet the position is still listed: the stop was
    // reached but not carried out.
    EXPECT_EQ(engine->billsOf("DEMO1", 1, "").size(), 1u);

    // With the lock gone, the next price below the stop fires it. The result is exactly one change
    // set, and it carries history.
    lock.release();
    const auto fired = price(1944.80);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FALSE(fired[0].history.empty());
    EXPECT_TRUE(engine->billsOf("DEMO1", 1, "").empty());
    // The retries now store the owed overnight charge and dividends, and both due flags clear.
    engine->retryOvernight();
    EXPECT_FALSE(engine->overnightDue());
    EXPECT_FALSE(engine->retryDividends().empty());
    EXPECT_FALSE(engine->dividendsDue());
    // An engine rebuilt from the store must show the same book as the running one. This proves
    // memory never ran ahead of the store.
    EXPECT_EQ(storeProblems(*store), std::vector<std::string>());
    TradingEngine reloaded(*store);
    EXPECT_EQ(bookText(*engine, "DEMO1"), bookText(reloaded, "DEMO1"));
}

// The dealer itself, with a client signed in: a locked store during an operator command and during a
// market step that fires a stop.
TEST(LockedDealer, keepsServingAndCatchesUpOnceTheStoreIsFree)
{
    ensureApp();
    QTemporaryDir dir;
    DealerOptions o;
    // Port 0 on each listener, so the trade port is read back from the dealer later.
    o.tradePort = o.tickPort = o.newsPort = 0;
    o.db = dir.filePath("dealer.db").toStdString();
    o.tickIntervalMs = 0;
    Dealer dealer(o);
    std::string error;
    ASSERT_TRUE(dealer.start(error)) << error;
    // The same short busy timeout, on the dealer's own connection.
    dealer.engine().store().db().setBusyTimeout(20);
    ASSERT_TRUE(dealer.setPrice("XAUUSD", 1950.00));

    TradingClient client(dealer.tradePort());
    TCustomerItem me;
    me.CustId = "DEMO1";
    me.password = core::PasswordDigest("demo1");
    Frame f;
    // Command 306 with the customer record signs in, and the test takes reply 103 as success.
    ASSERT_TRUE(client.request(306, encode(me), f));
    ASSERT_EQ(f.command, 103);
    client.post(6501, {});
    const std::string order = encode(*request("XAUUSD", 1, 1, "MO", 0, 1945.00));
    // Market order with a stop at 1945.00. The 5302 push confirms the fill before the store is
    // locked.
    ASSERT_TRUE(client.post(5301, order));
    ASSERT_TRUE(client.takePush(5302, f)) << "the order was not filled";

    StoreLock lock(o.db);
    std::string answer;
    EXPECT_NO_THROW(answer = dealer.adminCommand("mail x|y"));
    // rfind with position 0 is a starts-with check: the operator's answer must begin with
    // "failed".
    EXPECT_EQ(answer.rfind("failed", 0), 0u) << answer;
    // 1944.00 is below the stop, but the position must remain open because closing it cannot be
    // stored.
    EXPECT_NO_THROW(dealer.setPrice("XAUUSD", 1944.00)); // reaches the stop
    EXPECT_EQ(dealer.engine().billsOf("DEMO1", 1, "").size(), 1u);

    // Still serving: a probe is echoed, a query answered, an order refused with a trade result.
    ASSERT_TRUE(client.request(-1, "ping", f));
    EXPECT_EQ(f.payload, "ping");
    ASSERT_TRUE(client.request(301, "DEMO1", f));
    EXPECT_EQ(f.command, 301);
    ASSERT_TRUE(client.post(5301, order));
    ASSERT_TRUE(client.takePush(5303, f)) << "no refusal for an order the store could not take";
    // The refused order comes back as a 5303 push carrying kTradeUnknown rather than a dropped
    // request.
    EXPECT_EQ(readResult(f.payload).code, code::kTradeUnknown);
    // No 5108 push may arrive within the short wait while the stop stays unstored.
    EXPECT_FALSE(client.takePush(5108, f, 100));

    lock.release();
    // Once the lock is released, the same operator command succeeds.
    EXPECT_EQ(dealer.adminCommand("mail x|y"), "ok");
    // 1943.90 is still below the stop, so this step fires it and pushes 5108.
    ASSERT_TRUE(dealer.setPrice("XAUUSD", 1943.90));
    ASSERT_TRUE(client.takePush(5108, f)) << "the stop did not fire once the store was free";
    EXPECT_TRUE(dealer.engine().billsOf("DEMO1", 1, "").empty());
    // A separate store opened on the same file checks what actually reached disk.
    DealerStore reader(o.db);
    EXPECT_EQ(storeProblems(reader), std::vector<std::string>());
}
