/*
 * Checks the price-alert store end to end. Its JSON file keeps every field and holds the symbol as
 * UTF-8, and a damaged file is moved aside under a .damaged- name and reported. Decode refuses
 * files that break its rules, and another program's write is reloaded while the service's own
 * writes are not. A tick in the tick store fires an alert whose triggered state reaches the file.
 * The fixture pins the service clock, so creation and firing times are known numbers.
 */
#include "session/PriceAlertFile.h"
#include "session/PriceAlertService.h"

#include "core/TempDir.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zepora;
using model::AlertCondition;
using model::AlertState;
using model::PriceAlert;
using zepora::testing::TempDir;

namespace {

const std::string kGold = "\xbb\xc6\xbd\xf0"; // 黄金 in code page 936, as the feed names it

// Sets only symbol, condition and price; every other field keeps its default.
PriceAlert alertOf(const std::string& symbol, AlertCondition condition, double price)
{
    PriceAlert a;
    a.Symbol = symbol;
    a.Condition = condition;
    a.Price = price;
    return a;
}

// Lists files in the temp dir whose names contain ".damaged-", the copies a damaged file is moved
// to.
std::vector<std::filesystem::path> asideFiles(const TempDir& dir)
{
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
    return out;
}

struct ServiceFixture : ::testing::Test {
    TempDir dir;
    model::TTickContainer ticks;
    std::string path = session::PriceAlertFile::PathFor(dir.path().string(), "DEMO1");
    std::vector<std::string> problems;
    int changes = 0;

    // Routes problems and changes into the fixture and pins Clock at 1'800'000'000, so Created and
    // LastFired can be compared exactly.
    void watch(session::PriceAlertService& s)
    {
        s.OnProblem = [this](const std::string& m) { problems.push_back(m); };
        s.OnChanged = [this] { ++changes; };
        s.Clock = [] { return std::int64_t{1'800'000'000}; };
    }
};

// A second service opening the same file must see alerts equal to the first's, including Created
// taken from the pinned clock.
TEST_F(ServiceFixture, everyFieldSurvivesTheFileAndTheSymbolIsUtf8There)
{
    session::PriceAlertService first(ticks);
    watch(first);
    first.Open(path);
    PriceAlert full = alertOf(kGold, AlertCondition::Crosses, 1950.25);
    full.Side = model::AlertSide::Ask;
    full.Note = "突破前高";
    full.RepeatMinutes = 15;
    full.Expiry = 1'800'086'400;
    full.LastFired = 1'799'990'000;
    full.Sound = true;
    first.Add(full);
    PriceAlert formula = alertOf("EURUSD", AlertCondition::RisesTo, 0);
    formula.Formula = "CROSS(MA(C,5),MA(C,20))";
    formula.Period = 30;
    formula.State = AlertState::Off;
    first.Add(formula);

    // The file holds the symbol as UTF-8 text, though kGold is given in code page 936.
    EXPECT_NE(TempDir::read(path).find("\"symbol\": \"黄金\""), std::string::npos);
    session::PriceAlertService second(ticks);
    watch(second);
    second.Open(path);
    EXPECT_EQ(second.Alerts(), first.Alerts());
    ASSERT_EQ(second.Alerts().size(), 2u);
    EXPECT_EQ(second.Alerts()[0].Created, 1'800'000'000);
    EXPECT_TRUE(problems.empty());
}

// The truncated JSON is not loaded. The file is moved rather than copied, so path no longer exists
// and the aside copy holds the exact bytes.
TEST_F(ServiceFixture, aDamagedFileIsMovedAsideReportedOnceAndNeverOverwritten)
{
    const std::string damaged = "{\"version\":1,\"alerts\":[{\"id\":1,\"symbol\":\"GOLD\",\"condition\":\"above\"";
    TempDir::write(path, damaged);
    session::PriceAlertService s(ticks);
    watch(s);
    s.Open(path);
    EXPECT_TRUE(s.Alerts().empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("damaged"), std::string::npos);
    ASSERT_EQ(asideFiles(dir).size(), 1u);
    EXPECT_EQ(TempDir::read(asideFiles(dir)[0].string()), damaged);
    EXPECT_FALSE(std::filesystem::exists(path));

    s.Add(alertOf("GOLD", AlertCondition::RisesTo, 1950)); // a fresh file; the damaged one stays as it was
    EXPECT_EQ(TempDir::read(asideFiles(dir)[0].string()), damaged);

    // Damaged again within the same second: a second name, the first copy kept.
    s.Close();
    // "[]" is not an object, so it is refused like the truncated file. Because the clock is
    // pinned, the second copy is moved aside in the same second and must get a different name.
    TempDir::write(path, "[]");
    s.Open(path);
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_EQ(asideFiles(dir).size(), 2u);
}

// Each file breaks one rule: Decode must fail, set an error text and leave the output list empty.
TEST(PriceAlertFile, refusesFilesThatDoNotMakeSense)
{
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"not JSON", "alerts"},
        {"another version", R"({"version":2,"alerts":[]})"},
        {"no list", R"({"version":1})"},
        {"a price of zero", R"({"version":1,"alerts":[{"id":1,"symbol":"GOLD","condition":"above","price":0}]})"},
        {"an unknown condition",
         R"({"version":1,"alerts":[{"id":1,"symbol":"GOLD","condition":"near","price":1}]})"},
        {"a bad time",
         R"({"version":1,"alerts":[{"id":1,"symbol":"GOLD","condition":"above","price":1,"created":"today"}]})"},
        {"one id twice", R"({"version":1,"alerts":[{"id":1,"symbol":"A","condition":"above","price":1},)"
                         R"({"id":1,"symbol":"B","condition":"below","price":1}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PriceAlert> alerts;
        std::string error;
        EXPECT_FALSE(session::PriceAlertFile::Decode(c.json, alerts, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(alerts.empty());
    }
}

// Found by fuzzing: a hand-edited price alert carrying a formula's period read differently once written.
TEST(PriceAlertFile, aPriceAlertReadsBackTheSameWhateverFormulaKeysItCarries)
{
    // A price alert carrying formula-only keys must decode, encode and decode again to equal
    // values.
    const std::string json = R"({"version":1,"alerts":[{"id":3,"symbol":"GOLD","condition":"above","price":1,)"
                             R"("period":15,"everyTick":true}]})";
    std::vector<PriceAlert> first, again;
    std::string error;
    ASSERT_TRUE(session::PriceAlertFile::Decode(json, first, error)) << error;
    ASSERT_TRUE(session::PriceAlertFile::Decode(session::PriceAlertFile::Encode(first), again, error)) << error;
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(first[0].Period, again[0].Period);
    EXPECT_EQ(first[0].EveryTick, again[0].EveryTick);
    EXPECT_TRUE(first[0] == again[0]);
}

TEST_F(ServiceFixture, anotherProgramsChangeIsReloadedAndOwnWritesAreNot)
{
    session::PriceAlertService s(ticks);
    watch(s);
    s.Open(path);
    s.Add(alertOf("GOLD", AlertCondition::RisesTo, 1950));
    ASSERT_EQ(changes, 1);
    // Waiting three reload delays gives the service's own write every chance to come back as a
    // reload.
    test::waitFor([] { return false; }, 3 * session::PriceAlertService::kReloadDelayMs);
    EXPECT_EQ(changes, 1) << "the service's own write came back as a change";

    std::vector<PriceAlert> outside = s.Alerts();
    PriceAlert more = alertOf("EURUSD", AlertCondition::FallsTo, 1.05);
    more.Id = 7;
    outside.push_back(more);
    std::string error;
    // A write through PriceAlertFile::Write, not through the service, is picked up, reported as
    // the second change and its alert found by id 7.
    ASSERT_TRUE(session::PriceAlertFile::Write(path, outside, error)) << error;
    ASSERT_TRUE(test::waitFor([&] { return s.Alerts().size() == 2; }));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(s.Find(7)->Price, 1.05);

    // A second outside change after the first rename is still seen.
    outside.pop_back();
    ASSERT_TRUE(session::PriceAlertFile::Write(path, outside, error)) << error;
    EXPECT_TRUE(test::waitFor([&] { return s.Alerts().size() == 1; }));
}

// Ticks reach the service through the tick store. With RisesTo 1950, bid 1949 does not fire,
// 1950.5 fires, and 1951 does not fire again.
TEST_F(ServiceFixture, aTickOfTheStoreFiresAndTheFileRemembersIt)
{
    ticks.RegisterSymbol("GOLD", "GOLD", 0.01, 2);
    ticks.Active = true;
    session::PriceAlertService s(ticks);
    watch(s);
    s.Open(path);
    const auto id = s.Add(alertOf("GOLD", AlertCondition::RisesTo, 1950));
    std::vector<std::pair<std::int64_t, double>> fired;
    s.OnFired = [&](const PriceAlert& a, const model::TTickRec& t) { fired.emplace_back(a.Id, t.Bid); };
    model::TTickRec t;
    t.SetSymbol("GOLD");
    for (const double bid : {1949.0, 1950.5, 1951.0}) {
        t.Bid = bid;
        t.Ask = bid + 0.5;
        ticks.OnTick(t);
    }
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], std::make_pair(id, 1950.5));
    std::vector<PriceAlert> saved;
    std::string error;
    // The save may land after OnFired, so the file is read again until it shows the triggered
    // state.
    ASSERT_TRUE(test::waitFor([&] {
        session::PriceAlertFile::Read(path, saved, error);
        return !saved.empty() && saved[0].State == AlertState::Triggered;
    }));
    EXPECT_EQ(saved[0].LastFired, 1'800'000'000);

    // Close must remove the service's observer from the tick store.
    s.Close();
    EXPECT_EQ(ticks.ObserverCount(), 0);
}

} // namespace
