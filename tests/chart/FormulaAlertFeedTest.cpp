// Formula alerts over a bar series fed by ticks: a condition fires on the bar where it turns true, once,
// and not again until it has been false; every-tick conditions look at the forming bar.
#include "chart/alerts/FormulaAlertFeed.h"
#include "model/BarProtocol.h"
#include "model/TChartDataContainer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace zepora;

namespace {

constexpr std::int64_t kStart = 1'767'571'200; // a minute boundary

struct Bars : model::TChartDataContainer {
    std::int64_t OldestAcceptedTime() const override { return 0; }
    Bars()
    {
        Symbol = "XAUUSD";
        SetRequest(model::MakeBarRequest("XAUUSD", 1, 2, 0));
        std::string answer = Request();
        model::AppendBarRecord(answer, static_cast<std::uint32_t>(kStart), 90, 90, 90, 90, 1);
        OnRevData(answer.data(), static_cast<int>(answer.size()));
    }
    void tick(int minute, double bid)
    {
        model::TTickRec t;
        t.SetSymbol("XAUUSD");
        t.Bid = bid;
        t.Ask = bid + 0.5;
        t.Time = static_cast<std::int32_t>(kStart + 60 * minute + 1);
        ApplyTick(t);
    }
};

// One tick per minute: bar m closes at the tick of minute m+1.
const double kCloses[] = {95, 101, 102, 99, 103, 104, 104.5};

// The bar (index in the series) each firing of each alert happened on, after the tick that closed it.
std::map<std::int64_t, std::vector<int>> run(chart::FormulaAlertFeed& feed, Bars& bars)
{
    std::map<std::int64_t, std::vector<int>> fired;
    for (int m = 1; m <= static_cast<int>(std::size(kCloses)); ++m) {
        bars.tick(m, kCloses[m - 1]);
        std::vector<std::int64_t> ids;
        feed.Evaluate(bars, ids);
        for (std::int64_t id : ids) fired[id].push_back(bars.BarCount() - 2);
    }
    return fired;
}

} // namespace

TEST(FormulaAlertFeed, aConditionFiresOnTheBarItTurnsTrueAndAgainOnlyAfterItWasFalse)
{
    Bars bars;
    ASSERT_EQ(bars.BarCount(), 1);
    const struct {
        const char* formula;
        std::vector<int> bars; // closes: 1:95 2:101 3:102 4:99 5:103 6:104
    } cases[] = {
        {"C>=100", {2, 5}},
        {"CROSS(C,100)", {2, 5}},
        {"X:=MA(C,2);\nCROSS(X,100)", {3}},
        {"C<0", {}},
    };
    chart::FormulaAlertFeed feed;
    std::int64_t id = 0;
    for (const auto& c : cases) {
        std::string error;
        ASSERT_TRUE(feed.Set(++id, c.formula, false, error)) << c.formula << ": " << error;
    }
    const auto fired = run(feed, bars);
    id = 0;
    for (const auto& c : cases) {
        const auto it = fired.find(++id);
        EXPECT_EQ(it == fired.end() ? std::vector<int>{} : it->second, c.bars) << c.formula;
    }

    // Set while the condition holds already: no firing until it has been false.
    std::string error;
    ASSERT_TRUE(feed.Set(9, "C>=100", false, error));
    bars.tick(8, 105);
    std::vector<std::int64_t> ids;
    feed.Evaluate(bars, ids);
    EXPECT_TRUE(ids.empty());
    // Another look without a bar closing evaluates nothing again.
    feed.Evaluate(bars, ids);
    EXPECT_TRUE(ids.empty());
}

TEST(FormulaAlertFeed, everyTickConditionsSeeTheFormingBar)
{
    Bars bars;
    chart::FormulaAlertFeed feed;
    std::string error;
    ASSERT_TRUE(feed.Set(1, "C>=100", true, error)) << error;
    ASSERT_TRUE(feed.Set(2, "C>=100", false, error)) << error;
    const struct {
        int minute;
        double bid;
        std::vector<std::int64_t> fired;
    } ticks[] = {
        {1, 95, {}},
        {1, 100.5, {1}}, // within the bar: only the every-tick alert
        {1, 101, {}},
        {1, 96, {}},     // false again on the forming bar
        {2, 97, {}},     // bar 1 closed at 96: nothing for the bar-close alert
        {2, 100, {1}},
        {3, 98, {2}},    // bar 2 closed at 100: the bar-close alert; the forming bar is false
    };
    std::vector<std::vector<std::int64_t>> seen;
    for (const auto& t : ticks) {
        bars.tick(t.minute, t.bid);
        std::vector<std::int64_t> ids;
        feed.Evaluate(bars, ids);
        seen.push_back(ids);
    }
    for (std::size_t i = 0; i < std::size(ticks); ++i) EXPECT_EQ(seen[i], ticks[i].fired) << "tick " << i;
}

TEST(FormulaAlertFeed, aFormulaThatDoesNotCompileIsRefusedWithTheEnginesError)
{
    chart::FormulaAlertFeed feed;
    for (const char* bad : {"CROSS(C,", "NOSUCHFUNCTION(C,3)", ""}) {
        std::string error;
        EXPECT_FALSE(chart::FormulaAlertFeed::Check(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_FALSE(feed.Set(1, bad, false, error)) << bad;
    }
    EXPECT_TRUE(feed.Empty());
    std::string error;
    EXPECT_TRUE(chart::FormulaAlertFeed::Check("CROSS(MA(C,5),MA(C,20))", error)) << error;
}
