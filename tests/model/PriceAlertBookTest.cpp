/*
 * Checks how a price alert book decides when its alerts fire. Add returns the id later used by
 * Find, Update, Remove and FireFormula. OnTick takes a tick and a time in seconds, appends the ids
 * of the alerts it fires and stamps their LastFired, and an alert without a repeat moves from
 * Active to Triggered. Crossing alerts are armed against the last price the book saw for the
 * symbol, even one seen before the alert was added. Expire marks alerts past their expiry without
 * a tick, and formula alerts fire only through FireFormula under the same state, expiry and repeat
 * rules.
 */
#include "model/PriceAlertBook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zepora::model;

namespace {

// Holds one tick of a case: its bid, its ask and the time handed to OnTick, in seconds as the
// repeat cases show.
struct Tick {
    double bid;
    double ask;
    std::int64_t now;
};

TTickRec tickOf(const std::string& symbol, double bid, double ask)
{
    TTickRec t;
    t.SetSymbol(symbol);
    t.Bid = bid;
    t.Ask = ask;
    return t;
}

// Every test alert watches GOLD and, unless told otherwise, the bid.
PriceAlert alertOf(AlertCondition condition, double price, AlertSide side = AlertSide::Bid)
{
    PriceAlert a;
    a.Symbol = "GOLD";
    a.Condition = condition;
    a.Price = price;
    a.Side = side;
    a.Created = 1;
    return a;
}

struct EvalCase {
    const char* name;
    PriceAlert alert;
    std::vector<Tick> ticks;
    std::vector<int> firesAt; // indexes of the ticks that fire the alert
    // This is the state the book must leave the alert in after the last tick.
    AlertState after;
};

// The helper takes a plain function pointer, so only capture-free lambdas fit, and the change is
// made on a copy.
PriceAlert with(PriceAlert a, void (*change)(PriceAlert&))
{
    change(a);
    return a;
}

const AlertCondition kUp = AlertCondition::RisesTo;
const AlertCondition kDown = AlertCondition::FallsTo;
const AlertCondition kCross = AlertCondition::Crosses;

std::vector<EvalCase> evalCases()
{
    // Rises-to and falls-to fire when the watched side reaches or passes the price. Crossing fires
    // when the price reaches or passes it from the side it was last seen on. In the bid-only case
    // the ask passes 1950 but the bid never does. With a 5-minute repeat, 1000 fires, 1299 is too
    // early, 1300 fires and 1301 is inside the new pause. An expiry of 100 already holds at time
    // 100.
    return {
        {"rises to", alertOf(kUp, 1950), {{1949, 1950, 1}, {1949.5, 1950.5, 2}, {1950.5, 1951, 3}, {1951, 1952, 4}},
         {2}, AlertState::Triggered},
        {"rises to, exactly at the price", alertOf(kUp, 1950), {{1949, 1950, 1}, {1950, 1951, 2}}, {1},
         AlertState::Triggered},
        {"rises to, already above on the first tick", alertOf(kUp, 1950), {{1960, 1961, 1}}, {0},
         AlertState::Triggered},
        {"falls to", alertOf(kDown, 1950), {{1951, 1952, 1}, {1950.5, 1951, 2}, {1949, 1950, 3}}, {2},
         AlertState::Triggered},
        {"falls to, exactly at the price", alertOf(kDown, 1950), {{1951, 1952, 1}, {1950, 1951, 2}}, {1},
         AlertState::Triggered},
        {"crosses upwards", alertOf(kCross, 1950), {{1949, 1950, 1}, {1951, 1952, 2}, {1949, 1950, 3}}, {1},
         AlertState::Triggered},
        {"crosses downwards", alertOf(kCross, 1950), {{1951, 1952, 1}, {1955, 1956, 2}, {1949, 1950, 3}}, {2},
         AlertState::Triggered},
        {"crosses, reaching the price from below", alertOf(kCross, 1950), {{1949, 1950, 1}, {1950, 1951, 2}},
         {1}, AlertState::Triggered},
        {"crosses, a first tick on the price arms nothing", alertOf(kCross, 1950),
         {{1950, 1951, 1}, {1950, 1951, 2}, {1952, 1953, 3}, {1949, 1950, 4}}, {3}, AlertState::Triggered},
        {"a gap over the price", alertOf(kUp, 1950), {{1940, 1941, 1}, {1960, 1961, 2}}, {1},
         AlertState::Triggered},
        {"a gap under a crossing", alertOf(kCross, 1950), {{1960, 1961, 1}, {1940, 1941, 2}}, {1},
         AlertState::Triggered},
        {"ask alert fires on the ask", alertOf(kUp, 1950, AlertSide::Ask), {{1949, 1949.5, 1}, {1949.5, 1950.2, 2}},
         {1}, AlertState::Triggered},
        {"bid alert ignores the ask", alertOf(kUp, 1950), {{1949, 1951, 1}, {1949.5, 1952, 2}}, {},
         AlertState::Active},
        {"repeat after 5 minutes while the price stays",
         with(alertOf(kUp, 1950), [](PriceAlert& a) { a.RepeatMinutes = 5; }),
         {{1951, 1952, 1000}, {1952, 1953, 1060}, {1952, 1953, 1299}, {1952, 1953, 1300}, {1953, 1954, 1301}},
         {0, 3}, AlertState::Active},
        {"repeat fires when the price comes back after the pause",
         with(alertOf(kUp, 1950), [](PriceAlert& a) { a.RepeatMinutes = 1; }),
         {{1951, 1952, 1000}, {1940, 1941, 1100}, {1950, 1951, 1200}}, {0, 2}, AlertState::Active},
        {"expired before the price comes", with(alertOf(kUp, 1950), [](PriceAlert& a) { a.Expiry = 100; }),
         {{1940, 1941, 50}, {1960, 1961, 100}}, {}, AlertState::Expired},
        {"fires before its expiry", with(alertOf(kUp, 1950), [](PriceAlert& a) { a.Expiry = 100; }),
         {{1940, 1941, 50}, {1960, 1961, 99}}, {1}, AlertState::Triggered},
        {"off", with(alertOf(kUp, 1950), [](PriceAlert& a) { a.State = AlertState::Off; }), {{1960, 1961, 1}}, {},
         AlertState::Off},
        {"triggered stays quiet", with(alertOf(kUp, 1950), [](PriceAlert& a) { a.State = AlertState::Triggered; }),
         {{1960, 1961, 1}}, {}, AlertState::Triggered},
        {"formula alerts are not price alerts", with(alertOf(kUp, 1950), [](PriceAlert& a) { a.Formula = "C>0"; }),
         {{1960, 1961, 1}}, {}, AlertState::Active},
    };
}

TEST(PriceAlertBook, evaluatesEachConditionOnTicks)
{
    // Each case gets a fresh book, so no arming or last price carries over from an earlier case.
    for (const EvalCase& c : evalCases()) {
        SCOPED_TRACE(c.name);
        PriceAlertBook book;
        const std::int64_t id = book.Add(c.alert);
        std::vector<int> firedAt;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            std::vector<std::int64_t> fired;
            book.OnTick(tickOf("GOLD", c.ticks[i].bid, c.ticks[i].ask), c.ticks[i].now, fired);
            for (const std::int64_t f : fired) {
                // The book holds only one alert, so every fired id must be that one.
                EXPECT_EQ(f, id);
                firedAt.push_back(static_cast<int>(i));
            }
        }
        EXPECT_EQ(firedAt, c.firesAt);
        EXPECT_EQ(book.Find(id)->State, c.after);
        if (!c.firesAt.empty()) {
            // LastFired holds the time of the latest firing, not of the latest tick.
            EXPECT_EQ(book.Find(id)->LastFired, c.ticks[c.firesAt.back()].now);
        }
    }
}

TEST(PriceAlertBook, oneTickFiresEveryAlertItPassesOnceInPriceOrderAndOnlyItsSymbol)
{
    PriceAlertBook book;
    // The alerts are added out of price order, so the expected lists show the book orders firings
    // by price, not by when they were added.
    const auto a12 = book.Add(alertOf(kUp, 12));
    const auto a10 = book.Add(alertOf(kUp, 10));
    const auto a11 = book.Add(alertOf(kUp, 11));
    const auto d9 = book.Add(alertOf(kDown, 9));
    PriceAlert other = alertOf(kUp, 1);
    other.Symbol = "EURUSD";
    const auto o1 = book.Add(other);

    std::vector<std::int64_t> fired;
    book.OnTick(tickOf("gold", 11.5, 11.6), 1, fired); // symbols compare without case, as the store does
    // A bid of 11.5 passes 10 and 11 but not 12, and the lower price comes first.
    EXPECT_EQ(fired, (std::vector<std::int64_t>{a10, a11}));
    fired.clear();
    book.OnTick(tickOf("GOLD", 8, 8.1), 2, fired);
    // 10 and 11 are now Triggered and stay quiet; only the falls-to alert at 9 is passed by 8.
    EXPECT_EQ(fired, (std::vector<std::int64_t>{d9}));
    fired.clear();
    book.OnTick(tickOf("GOLD", 13, 13.1), 3, fired);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{a12}));
    // The EURUSD alert at 1 would be passed by every one of these prices, so staying Active shows
    // ticks reach only alerts of their own symbol.
    EXPECT_EQ(book.Find(o1)->State, AlertState::Active);
}

TEST(PriceAlertBook, changesArmAgainstTheLastPriceSeen)
{
    PriceAlertBook book;
    std::vector<std::int64_t> fired;
    // No alert exists yet, but the book keeps 1949 as the last GOLD bid.
    book.OnTick(tickOf("GOLD", 1949, 1950), 10, fired);
    const auto cross = book.Add(alertOf(kCross, 1950)); // the price is below: armed upwards
    book.OnTick(tickOf("GOLD", 1951, 1952), 11, fired);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{cross}));

    // Switched on again and moved: a reload or an edit re-arms from the alert's fields.
    PriceAlert moved = *book.Find(cross);
    moved.State = AlertState::Active;
    moved.Price = 1940;
    ASSERT_TRUE(book.Update(moved));
    fired.clear();
    // A move from 1951 down to 1945 does not reach 1940, so nothing fires.
    book.OnTick(tickOf("GOLD", 1945, 1946), 12, fired);
    EXPECT_TRUE(fired.empty());
    book.SetAlerts(book.Alerts());
    // After SetAlerts with the book's own alerts, a fall from 1945 to 1939 passes 1940 and fires.
    book.OnTick(tickOf("GOLD", 1939, 1940), 13, fired);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{cross}));

    ASSERT_TRUE(book.Remove(cross));
    // A second remove of the same id finds nothing and reports false.
    EXPECT_FALSE(book.Remove(cross));
    EXPECT_EQ(book.Count(), 0);
}

TEST(PriceAlertBook, expireMarksAlertsWithoutATick)
{
    PriceAlertBook book;
    PriceAlert a = alertOf(kUp, 1950);
    a.Expiry = 500;
    const auto id = book.Add(a);
    std::vector<std::int64_t> expired;
    // Expiry holds from its own second on: 499 leaves the alert alone, and 500 expires it.
    book.Expire(499, expired);
    EXPECT_TRUE(expired.empty());
    book.Expire(500, expired);
    EXPECT_EQ(expired, (std::vector<std::int64_t>{id}));
    EXPECT_EQ(book.Find(id)->State, AlertState::Expired);
}

// A formula alert's condition coming true: the book decides whether that is a firing (state, expiry,
// repeat time) and stamps it; ticks never arm a formula alert.
TEST(PriceAlertBook, formulaAlertsFireWhenTheirConditionComesTrueAndTheBookAllows)
{
    PriceAlert f = alertOf(kUp, 0);
    f.Formula = "C>100";
    f.Period = 30;
    const struct {
        const char* name;
        int repeat;
        std::int64_t expiry;
        AlertState state;
        std::vector<std::int64_t> times; // when the condition comes true
        std::vector<bool> fires;
        AlertState after;
    } cases[] = {
        {"once", 0, 0, AlertState::Active, {100, 200}, {true, false}, AlertState::Triggered},
        {"again after 5 minutes", 5, 0, AlertState::Active, {100, 399, 400}, {true, false, true}, AlertState::Active},
        {"expired", 0, 150, AlertState::Active, {100, 150}, {true, false}, AlertState::Triggered},
        {"past its expiry", 0, 50, AlertState::Active, {100}, {false}, AlertState::Expired},
        {"off", 0, 0, AlertState::Off, {100}, {false}, AlertState::Off},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PriceAlertBook book;
        PriceAlert a = f;
        a.RepeatMinutes = c.repeat;
        a.Expiry = c.expiry;
        a.State = c.state;
        const auto id = book.Add(a);
        std::vector<std::int64_t> fired;
        // A rises-to-0 price alert would fire on this 1e6 tick, so the empty list shows the
        // formula keeps ticks away.
        book.OnTick(tickOf("GOLD", 1e6, 1e6), 50, fired);
        EXPECT_TRUE(fired.empty());
        // A 5-minute repeat is 300 seconds, so 399 is too soon after 100 and 400 is not. An expiry
        // of 150 blocks the firing at 150 but leaves the Triggered state. An expiry of 50, already
        // past at 100, turns the alert Expired instead.
        for (std::size_t i = 0; i < c.times.size(); ++i)
            EXPECT_EQ(book.FireFormula(id, c.times[i]), c.fires[i]) << c.times[i];
        EXPECT_EQ(book.Find(id)->State, c.after);
    }
    PriceAlertBook book;
    const auto price = book.Add(alertOf(kUp, 1950));
    EXPECT_FALSE(book.FireFormula(price, 100)); // a price alert is not fired by a formula
    // An id the book never issued gives false.
    EXPECT_FALSE(book.FireFormula(99, 100));
}

} // namespace
