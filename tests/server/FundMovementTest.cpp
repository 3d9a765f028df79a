// Money the operator moves and the daily dividend, on the engine with an in-memory store.
#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "model/TCustFundItem.h"
#include "serial/TSerializer.h"
#include "server/store/DealerStore.h"
#include "server/trading/TradingEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zepora::dealer;
using namespace zepora::model;

namespace {

// Reads every fund row of one customer from time 0 to `to`. An empty type selects all fund types,
// which the tests use to count every row. Each row is decoded into a new element, and the view
// advances by the bytes consumed.
std::vector<TCustFundItem> fundsOf(TradingEngine& engine, const std::string& cust, const std::string& type, double to)
{
    std::vector<TCustFundItem> out;
    std::string_view bytes;
    const auto all = engine.queryFunds(cust, 0, to, type);
    bytes = all;
    while (!bytes.empty()) {
        out.emplace_back();
        bytes.remove_prefix(zepora::serial::decodeRecord(out.back(), bytes));
    }
    return out;
}

class FundMovementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<DealerStore>(":memory:");
        engine = std::make_unique<TradingEngine>(*store);
        engine->setClock([this] { return clock; });
    }
    // The customer must exist, because the pointer is used without a check.
    double balance(const char* cust) { return engine->customer(cust)->Balance; }

    double clock = zepora::core::NowDateTime() + 0.5; // after the fresh store's opening deposits
    std::unique_ptr<DealerStore> store;
    std::unique_ptr<TradingEngine> engine;
};

} // namespace

TEST_F(FundMovementTest, movesTheBalanceWritesTheRecordAndRefusesWhatCannotBe)
{
    // Ids and type keys are matched without regard to case. Amounts are rounded to cents, so
    // 1000.004 becomes 1000. A withdrawal is stored as a negative move. An empty description is
    // replaced by a default text for the type, while a given one is kept.
    const struct {
        const char *cust, *type;
        double amount;
        const char* des;
        bool ok;
        double moved; // on the balance and in the record
        const char* recordDes;
    } cases[] = {
        {"DEMO1", "DP", 5000, "", true, 5000, "存款"},
        {"demo1", "wh", 1000.004, "转出", true, -1000, "转出"},
        {"DEMO1", "AD", -20.5, "", true, -20.5, "调整"},
        {"DEMO1", "DV", 12.5, "test", true, 12.5, "test"},
        {"DEMO1", "WH", 1e9, "", false, 0, ""},   // more than the usable margin
        {"DEMO1", "DP", -5, "", false, 0, ""},    // deposits and withdrawals are positive
        {"DEMO1", "XX", 5, "", false, 0, ""},
        {"NOBODY", "DP", 5, "", false, 0, ""},
        {"DEMO1", "AD", 0.001, "", false, 0, ""}, // nothing after rounding to cents
    };
    // Every case touches DEMO1 or an unknown account, so DEMO1's balance and row count before the
    // call are the baseline for each case. A refusal must leave both unchanged and report no
    // account change.
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.cust) + " " + k.type + " " + std::to_string(k.amount));
        const double before = balance("DEMO1");
        const auto recordsBefore = fundsOf(*engine, "DEMO1", "", clock + 1).size();
        ChangeSet changes;
        std::string error;
        // The error text is empty exactly when the movement is accepted.
        EXPECT_EQ(engine->fundMovement(k.cust, k.type, k.amount, zepora::core::Utf8ToGbk(k.des), changes, error), k.ok);
        EXPECT_EQ(error.empty(), k.ok) << error;
        EXPECT_DOUBLE_EQ(balance("DEMO1"), before + k.moved);
        const auto records = fundsOf(*engine, "DEMO1", "", clock + 1);
        ASSERT_EQ(records.size(), recordsBefore + (k.ok ? 1 : 0));
        EXPECT_EQ(changes.account, k.ok);
        if (!k.ok) continue;
        EXPECT_EQ(changes.custId, "DEMO1");
        const TCustFundItem& f = records.back();
        EXPECT_EQ(f.FUNDTYPE, zepora::dealer::upperKey(k.type));
        EXPECT_DOUBLE_EQ(f.AMOUNT, k.moved);
        EXPECT_DOUBLE_EQ(f.BEFAMOUNT, before);
        EXPECT_DOUBLE_EQ(f.LASTAMOUNT, before + k.moved);
        EXPECT_EQ(f.DES, zepora::core::Utf8ToGbk(k.recordDes));
        // The row is stamped with the engine clock exactly, which is the fixture's fixed value.
        EXPECT_EQ(f.DTLOG, clock);
    }
    // The store holds what the book holds.
    TradingEngine reopened(*store);
    EXPECT_DOUBLE_EQ(reopened.customer("DEMO1")->Balance, balance("DEMO1"));
}

TEST_F(FundMovementTest, theDailyDividendIsTheRateInTenThousandthsOfEachPositiveBalance)
{
    ChangeSet changes;
    std::string error;
    // DEMO2 ends at zero and DEMO3 at 0.33, so they test a zero balance and a dividend that rounds
    // away.
    ASSERT_TRUE(engine->fundMovement("DEMO2", "WH", balance("DEMO2"), "", changes, error)) << error;
    ASSERT_TRUE(engine->fundMovement("DEMO3", "AD", 0.33 - balance("DEMO3"), "", changes, error)) << error;
    const double demo1 = balance("DEMO1");
    EXPECT_DOUBLE_EQ(engine->dividendRate(), 1.5); // a fresh store pays 1.5 per ten thousand a day
    const auto credited = engine->creditDividends();
    // The dividend is the balance × rate / 10000. On a balance of 100000 that is 15.
    EXPECT_DOUBLE_EQ(balance("DEMO1"), demo1 + demo1 * 1.5 / 10000);
    EXPECT_DOUBLE_EQ(balance("DEMO2"), 0);
    EXPECT_DOUBLE_EQ(balance("DEMO3"), 0.33); // 0.0000495 rounds to no dividend at all
    const auto dv = fundsOf(*engine, "DEMO1", "DV", clock + 1);
    ASSERT_EQ(dv.size(), 1u);
    EXPECT_EQ(dv[0].DES, zepora::core::Utf8ToGbk("日红利"));
    bool demo1Pushed = false;
    for (const ChangeSet& c : credited) {
        EXPECT_TRUE(c.account);
        EXPECT_NE(c.custId, "DEMO2");
        EXPECT_NE(c.custId, "DEMO3");
        demo1Pushed |= c.custId == "DEMO1";
    }
    EXPECT_TRUE(demo1Pushed);

    // Each of "0", "" and "none" as SYSBalancePF turns dividends off, so no change set comes back.
    for (const char* off : {"0", "", "none"}) {
        engine->setSysParam("SYSBalancePF", off);
        EXPECT_TRUE(engine->creditDividends().empty()) << off;
    }
}
