// The real dealer with a fast-moving market and clients placing orders with close stops, take-profits and
// pending entries, so that triggers fire all the time, killed with SIGKILL at a random moment (every
// other time just after a price jump that fires many of them) and restarted, ten times (more in a slow build). After every kill the store must pass the consistency rules of StoreCheck.h,
// and the restarted dealer must answer with the balances the store holds.
#include "DealerRun.h"
#include "StoreCheck.h"

#include "core/Bytes.h"
#include "core/PasswordDigest.h"
#include "serial/TSerializer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;
using namespace zepora::model;

namespace {

constexpr int kRounds = 10;
constexpr int kTraders = 5;
// An order not answered within this is taken as lost, and its trader goes on.
constexpr qint64 kAnswerMs = 1000;

std::string account(int k) { return "DEMO" + std::to_string(k + 1); }

std::unique_ptr<TradingClient> signIn(quint16 port, const std::string& id)
{
    auto c = std::make_unique<TradingClient>(port);
    TCustomerItem me;
    me.CustId = id;
    std::string pw = id;
    for (char& ch : pw) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    me.password = core::PasswordDigest(pw);
    std::string payload;
    serial::encodeRecord(me, payload);
    Frame f;
    if (!c->request(306, payload, f) || f.command != 103) return nullptr;
    return c;
}

// One random request near the market: a market order with a stop and a take-profit a few steps
// away, a pending entry just beyond the minimum distance, or, now and then, closing everything.
// True when the request sent is an order, which the dealer answers with a trade result.
bool trade(TradingClient& c, const std::string& id, double bid, std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 9), side(0, 1), qty(1, 5);
    std::uniform_real_distribution<double> away(0.15, 3.0);
    const int k = kind(rng);
    if (k == 9) {
        c.post(5307, id);
        return false;
    }
    TCustBillItem b;
    b.CustId = id;
    b.Symbol = "XAUUSD";
    b.itype = side(rng);
    b.Qty = qty(rng);
    const bool buy = b.itype == 1;
    const double ask = bid + 0.50;
    if (k < 6) {
        b.stype = "MO";
        const double close = buy ? bid : ask;
        b.Stop = close + (buy ? -1 : 1) * away(rng);
        b.Limit = close + (buy ? 1 : -1) * away(rng);
    } else {
        b.stype = k % 2 ? "ES" : "EL";
        const bool above = b.stype == (buy ? "ES" : "EL");
        b.OpenPrice = (buy ? ask : bid) + (above ? 1 : -1) * away(rng);
        b.Stop = b.OpenPrice + (buy ? -1 : 1) * away(rng);
    }
    std::string payload;
    serial::encodeRecord(b, payload);
    return c.post(5301, payload);
}

struct Counts {
    std::int64_t history = 0, triggered = 0, filled = 0;
};

Counts countRows(DealerStore& store)
{
    Counts n;
    n.history = store.history().count();
    for (const auto& h : store.history().selectAll<TCustHistoryItem>())
        n.triggered += h->reserved_3 != core::Utf8ToGbk("平仓");
    for (const auto& b : store.bills().selectAll<TCustBillItem>())
        n.filled += b->stype != "MO" && (b->State == 1 || b->State == 3);
    return n;
}

// The restarted dealer's account answers must carry the balances of the store.
void expectBalancesOfStore(quint16 port, DealerStore& store)
{
    for (const auto& c : store.customers().selectAll<TCustomerItem>()) {
        if (c->CustId.rfind("DEMO", 0) != 0 || c->CustId.size() != 5 || c->CustId[4] > '0' + kTraders) continue;
        auto client = signIn(port, c->CustId);
        ASSERT_TRUE(client) << c->CustId;
        Frame f;
        ASSERT_TRUE(client->request(301, c->CustId, f));
        TCustomerItem answered;
        serial::decodeRecord(answered, f.payload);
        EXPECT_TRUE(sameMoney(answered.Balance, c->Balance)) << c->CustId << " answered " << answered.Balance
                                                             << ", the store holds " << c->Balance;
    }
}

} // namespace

TEST(DealerKillSoak, storeStaysConsistentThroughTenKills)
{
    ensureApp();
    QTemporaryDir dir;
    const std::string db = dir.filePath("dealer.db").toStdString();
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> killAfterMs(300, 2000);
    Counts total;
    // A slow build (sanitizers, a busy machine) fires fewer triggers per round: it gets more rounds, up
    // to three times as many, until as many triggers and fills as a plain build's ten rounds have happened.
    const auto enough = [&] { return total.triggered > 50 && total.filled > 10; };
    int round = 0;
    for (; round < kRounds || (round < 3 * kRounds && !enough()); ++round) {
        DealerRun dealer;
        // The test walks the market itself through the operator's price command (the same path as the
        // dealer's own market step), so no trigger fires while the balances are compared.
        ASSERT_TRUE(dealer.start(db, {"--tick-interval", "0"})) << dealer.errors();
        if (round > 0) {
            DealerStore store(db);
            expectBalancesOfStore(dealer.tradePort, store);
        }
        std::vector<std::unique_ptr<TradingClient>> traders;
        for (int k = 0; k < kTraders; ++k) {
            traders.push_back(signIn(dealer.tradePort, account(k)));
            ASSERT_TRUE(traders.back()) << account(k);
        }
        double bid = 1950.0;
        std::normal_distribution<double> step(0.0, 0.1);
        int jumps = 0;
        qint64 nextJump = 250;
        QElapsedTimer roundClock;
        roundClock.start();
        auto movePrice = [&](double move) {
            bid = std::max(1900.0, std::min(2000.0, bid + move));
            char line[64];
            std::snprintf(line, sizeof line, "price XAUUSD %.2f\n", bid);
            dealer.proc.write(line);
        };
        // When each trader's last order was sent and not yet answered (0 when answered). A trader waits
        // for the answer before the next, so that its levels are near the price the dealer has reached: a
        // dealer slower than the driver (a sanitizer build) would otherwise be fed orders from a market it
        // has long left, refuse most of them and leave few stops and take-profits to fire.
        std::vector<qint64> awaiting(kTraders, 0);
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // Every quarter of a second a jump crosses the stops and take-profits of many bills at once.
            const bool jump = roundClock.elapsed() >= nextJump;
            if (jump) nextJump += 250;
            movePrice(jump ? (++jumps % 2 ? 4.0 : -4.0) : step(rng));
            for (int k = 0; k < kTraders; ++k) {
                TradingClient& c = *traders[static_cast<std::size_t>(k)];
                qint64& sent = awaiting[static_cast<std::size_t>(k)];
                for (const Frame& f : c.pushes)
                    if (f.command == 5302 || f.command == 5303) sent = 0;
                c.pushes.clear();
                if (sent && roundClock.elapsed() - sent < kAnswerMs) continue;
                sent = trade(c, account(k), bid, rng) ? std::max<qint64>(roundClock.elapsed(), 1) : 0;
            }
        });
        driver.start(5);
        const int after = killAfterMs(rng);
        waitFor([] { return false; }, after);
        // Half the kills land just after a jump, while its stops and take-profits are being written.
        if (round % 2) {
            driver.stop();
            movePrice(++jumps % 2 ? 4.0 : -4.0);
            QElapsedTimer settle;
            settle.start();
            const qint64 wait = std::uniform_int_distribution<int>(0, 30)(rng);
            while (settle.elapsed() < wait) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        dealer.proc.kill();
        ASSERT_TRUE(dealer.finished(10000));
        driver.stop();
        traders.clear();

        DealerStore store(db);
        const std::vector<std::string> problems = storeProblems(store);
        EXPECT_EQ(problems, std::vector<std::string>()) << "after the kill of round " << round + 1 << " at " << after << " ms";
        total = countRows(store);
        if (!problems.empty()) break;
    }
    DealerRun last;
    ASSERT_TRUE(last.start(db, {"--tick-interval", "0"})) << last.errors();
    {
        DealerStore store(db);
        expectBalancesOfStore(last.tradePort, store);
    }
    std::printf("kill soak: %d kills, %lld closes in the history (%lld by a stop or take-profit), %lld pending "
                "orders filled\n",
                round, static_cast<long long>(total.history), static_cast<long long>(total.triggered),
                static_cast<long long>(total.filled));
    EXPECT_GT(total.triggered, 50) << "too few triggers fired for the kills to meet them";
    EXPECT_GT(total.filled, 10);
}
