// Order quantities and price-level checks of the order dialogs.
#include "model/OrderRules.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zepora::model;

using OrderRulesInCommaLocale = zepora::test::CommaLocale;

// Under this fixture the texts still read with a dot as the decimal mark. "2.3" at a lot factor of
// 0.1 is 23 lots, and "0.3" of an amount of 100000 is 30000.
TEST_F(OrderRulesInCommaLocale, quantityTextsStillReadTheirDecimals)
{
    EXPECT_EQ(BuildQtyList("0.5;1.5", 1.0, 0), (std::vector<std::string>{"0.5", "1.5"}));
    EXPECT_EQ(LotsOfQtyText("2.3", 0.1), 23);
    EXPECT_EQ(AmountOfQtyText("0.3", 100000), 30000);
}

// With no company list and a maximum of 0, the built-in list has 22 entries: 1.0 to 9.0 in the
// first nine, then 10 up to 100. Values under 10 show one decimal and 10 or more show none.
TEST(OrderRules, builtInListFollowsTheLotFactor)
{
    const auto whole = BuildQtyList("", 1.0, 0);
    ASSERT_EQ(whole.size(), 22u);
    EXPECT_EQ(whole.front(), "1.0");
    EXPECT_EQ(whole[8], "9.0");
    EXPECT_EQ(whole[9], "10");
    EXPECT_EQ(whole.back(), "100");

    // A lot factor of 0.1 scales the entries, so the tenth entry is 1.0 and the last is 10. A
    // factor of 0.01 shows two decimals, and a factor of 100 makes the last entry 10,000 with a
    // thousands comma.
    const auto tenth = BuildQtyList("", 0.1, 0);
    EXPECT_EQ(tenth.front(), "0.1");
    EXPECT_EQ(tenth[9], "1.0");
    EXPECT_EQ(tenth[10], "1.5");
    EXPECT_EQ(tenth.back(), "10");
    EXPECT_EQ(BuildQtyList("", 0.01, 0).front(), "0.01");
    EXPECT_EQ(BuildQtyList("", 100, 0).back(), "10,000");
}

TEST(OrderRules, maximumCutsTheListAndOnlyTheCompanyListGetsTheMaximum)
{
    // A maximum of 12 keeps only the entries up to 12, which leaves the ten from 1.0 to 10, and
    // the default selection is the first.
    const auto builtIn = BuildQtyList("", 1.0, 12);
    ASSERT_EQ(builtIn.size(), 10u);
    EXPECT_EQ(builtIn.back(), "10");
    EXPECT_EQ(DefaultQtyIndex(builtIn, 12), 0);

    // In a company list the empty entry is skipped, 20 is cut by the maximum and 12 itself is put
    // in front. The built-in list above gets no such entry.
    const auto company = BuildQtyList("1;;5;10;20", 1.0, 12);
    EXPECT_EQ(company, (std::vector<std::string>{"12", "1.0", "5.0", "10"}));
    EXPECT_EQ(DefaultQtyIndex(company, 12), 0);
    // With a maximum of 5 the list is just 1.0 and 5.0, with nothing put in front.
    EXPECT_EQ(BuildQtyList("1;5;10", 1.0, 5), (std::vector<std::string>{"1.0", "5.0"}));
    // A maximum below the smallest entry leaves nothing, and an empty list has no default index
    // (-1).
    EXPECT_TRUE(BuildQtyList("", 1.0, 0.5).empty());
    EXPECT_EQ(DefaultQtyIndex({}, 1), -1);
}

TEST(OrderRules, defaultSelectionAndQuantities)
{
    const auto tenth = BuildQtyList("", 0.1, 0);
    // 0.5 is the fifth entry of the tenth list, at index 4. 1.1 is not in the list, so the default
    // falls back to index 0.
    EXPECT_EQ(DefaultQtyIndex(tenth, 0.1 * 5), 4);
    EXPECT_EQ(DefaultQtyIndex(tenth, 0.1 * 11), 0);
    struct Case {
        const char* text;
        double lotFactor;
        int lots;
    } cases[] = {{"0.3", 0.1, 3}, {"0.7", 0.1, 7}, {"1.1", 0.1, 11}, {"2.3", 0.1, 23}, {"1,000", 1, 1000},
                 {"0.29", 0.1, 2}, {"x", 0.1, 0}, {"5", 0, 0}};
    // The lot count must survive binary division: 0.3 / 0.1 is 2.9999999999999996 in doubles yet
    // gives 3, while 0.29 gives 2, so a fraction of a lot is cut. Unreadable text and a zero lot
    // factor give 0, and "1,000" reads with its thousands comma.
    for (const auto& c : cases) EXPECT_EQ(LotsOfQtyText(c.text, c.lotFactor), c.lots) << c.text;
    EXPECT_EQ(AmountOfQtyText("0.3", 100000), 30000);
    // "1,000" at 100 a unit is 100000, and an empty text gives 0.
    EXPECT_EQ(AmountOfQtyText("1,000", 100), 100000);
    EXPECT_EQ(AmountOfQtyText("", 100000), 0);
}

namespace {

// The product is EURUSD at four digits with one pip being 0.0001. The stop distance is 30 pips
// (0.0030), the limit distance 20 (0.0020) and the pending entry distance 10 (0.0010).
void fill(TProductItem& p)
{
    p.Symbol = "EURUSD";
    p.Digit = 4;
    p.dUnit = 0.0001;
    p.Bid = 1.2500;
    p.Ask = 1.2503;
    p.StopPips = 30;
    p.LimitPips = 20;
    p.HangPips = 10;
}

} // namespace

TEST(OrderRules, marketLevelsOnTheirBoundPassAndAHundredthOfAPipBeyondFails)
{
    TProductItem p;
    fill(p);
    TCustBillItem o;
    o.itype = 0; // sell: take-profit at most Ask - LimitPips x dUnit
    // A level exactly on the bound, 1.2503 - 0.0020 = 1.2483, passes.
    o.Limit = p.Ask - p.LimitPips * p.dUnit;
    EXPECT_EQ(CheckMarketLevels(p, o), TOrderField::None);
    o.Limit += 0.000001;
    EXPECT_EQ(CheckMarketLevels(p, o), TOrderField::Limit);
    o.Limit = 0;
    // A sell stop must be at least Ask + 30 pips = 1.2533, and this one is just under it.
    o.Stop = p.Ask + p.StopPips * p.dUnit - 0.000001;
    EXPECT_EQ(CheckMarketLevels(p, o), TOrderField::Stop);
    o.itype = 1;
    // A buy stop is measured from the Bid, so it may be at most 1.2500 - 0.0030 = 1.2470.
    o.Stop = p.Bid - p.StopPips * p.dUnit;
    EXPECT_EQ(CheckMarketLevels(p, o), TOrderField::None);
}

TEST(OrderRules, newPendingOrderEntryAndLevels)
{
    TProductItem p;
    fill(p);
    TCustBillItem o;
    o.itype = 1;
    o.stype = "ES";
    // A buy ES entry must be at least Ask + 10 pips = 1.2513, and a zero entry is refused as well.
    o.OpenPrice = p.Ask + p.HangPips * p.dUnit;
    EXPECT_EQ(CheckNewPendingLevels(p, o), TOrderField::None);
    o.OpenPrice -= 0.00001;
    EXPECT_EQ(CheckNewPendingLevels(p, o), TOrderField::Entry);
    o.OpenPrice = 0;
    EXPECT_EQ(CheckNewPendingLevels(p, o), TOrderField::Entry);
    o.OpenPrice = 1.3000;
    // Once an entry is set, the stop and limit are measured from it. The stop may be at most
    // 1.3000 - 0.0030 = 1.2970 and the limit at least 1.3000 + 0.0020 = 1.3020, so 1.3019 fails.
    o.Stop = 1.2970;
    EXPECT_EQ(CheckNewPendingLevels(p, o), TOrderField::None);
    o.Stop = 1.2971;
    EXPECT_EQ(CheckNewPendingLevels(p, o), TOrderField::Stop);
    o.Stop = 0;
    o.Limit = 1.3019;
    EXPECT_EQ(CheckNewPendingLevels(p, o), TOrderField::Limit);
}

TEST(OrderRules, pendingOrderChangeMeasuresFromTheEntryPrice)
{
    TProductItem p;
    fill(p);
    TCustBillItem o;
    o.itype = 1;
    o.OpenPrice = 1.3000;
    // Changing a pending buy uses the same distances, counted from OpenPrice 1.3000 rather than
    // from the market.
    EXPECT_EQ(CheckPendingOrderLevels(p, o, 1.2970, 0), TOrderField::None);
    EXPECT_EQ(CheckPendingOrderLevels(p, o, 1.2971, 0), TOrderField::Stop);
    EXPECT_EQ(CheckPendingOrderLevels(p, o, 0, 1.3019), TOrderField::Limit);
    o.Stop = 1.2990; // unchanged levels pass
    // This stop is only 10 pips from the entry, yet it passes because it equals the order's
    // present stop.
    EXPECT_EQ(CheckPendingOrderLevels(p, o, 1.2990, 0), TOrderField::None);
    o.itype = 0;
    // For a sell the stop must be at least 1.3030 and the limit at most 1.2980.
    EXPECT_EQ(CheckPendingOrderLevels(p, o, 1.3029, 0), TOrderField::Stop);
    EXPECT_EQ(CheckPendingOrderLevels(p, o, 0, 1.2980), TOrderField::None);
}

TEST(OrderRules, positionLevelsEqualToTheCurrentOnePassEvenPastTheMarket)
{
    TProductItem p;
    fill(p);
    TCustBillItem pos;
    pos.itype = 1;
    pos.Stop = 1.2499; // the market moved past it
    // 1.2499 is above the 1.2470 a buy stop may reach from the Bid, but it passes because it is
    // the position's present stop. 1.2480 is a new level and fails.
    EXPECT_EQ(CheckPositionLevels(p, pos, 1.2499, 0), TOrderField::None);
    EXPECT_EQ(CheckPositionLevels(p, pos, 1.2480, 0), TOrderField::Stop);
    EXPECT_EQ(CheckPositionLevels(p, pos, 1.2470, 0), TOrderField::None);
    // A buy position's limit is measured from the Bid too, so it must be at least 1.2500 + 0.0020
    // = 1.2520.
    EXPECT_EQ(CheckPositionLevels(p, pos, 0, 1.2519), TOrderField::Limit);
    EXPECT_EQ(CheckPositionLevels(p, pos, 0, 1.2520), TOrderField::None);
}

// A bound limits a level on one side; a level no field can hold is refused on the other side too: a buy
// stop of -5, a sell take-profit of -5, a buy limit entry of -1, levels that are not finite, and levels
// above the fields' upper bounds.
TEST(OrderRules, levelsOutsideTheirFieldAreRefusedOnEitherSide)
{
    TProductItem p;
    fill(p);
    // Each call builds a fresh order, so no level from one check carries into the next.
    const auto market = [&](int itype, double stop, double limit) {
        TCustBillItem o;
        o.itype = itype;
        o.Stop = stop;
        o.Limit = limit;
        return CheckMarketLevels(p, o);
    };
    const auto pending = [&](int itype, const char* stype, double entry, double stop, double limit) {
        TCustBillItem o;
        o.itype = itype;
        o.stype = stype;
        o.OpenPrice = entry;
        o.Stop = stop;
        o.Limit = limit;
        return CheckNewPendingLevels(p, o);
    };
    TCustBillItem buy, sell;
    buy.itype = 1;
    buy.OpenPrice = sell.OpenPrice = 1.3000;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double low : {-5.0, -1.0, -inf, nan}) {
        // SCOPED_TRACE tags each failure with the value being tried.
        SCOPED_TRACE(low);
        EXPECT_EQ(market(1, low, 0), TOrderField::Stop);
        EXPECT_EQ(market(0, 0, low), TOrderField::Limit);
        EXPECT_EQ(pending(1, "EL", low, 0, 0), TOrderField::Entry);
        EXPECT_EQ(pending(1, "EL", 1.2400, low, 0), TOrderField::Stop);
        EXPECT_EQ(pending(0, "EL", 1.2600, 0, low), TOrderField::Limit);
        EXPECT_EQ(CheckPositionLevels(p, buy, low, 0), TOrderField::Stop);
        EXPECT_EQ(CheckPositionLevels(p, sell, 0, low), TOrderField::Limit);
        EXPECT_EQ(CheckPendingOrderLevels(p, buy, low, 0), TOrderField::Stop);
        EXPECT_EQ(CheckPendingOrderLevels(p, sell, 0, low), TOrderField::Limit);
    }
    for (const double high : {2e7, inf}) {
        SCOPED_TRACE(high);
        EXPECT_EQ(market(0, high, 0), TOrderField::Stop);
        EXPECT_EQ(market(1, 0, high), TOrderField::Limit);
        EXPECT_EQ(pending(1, "ES", high, 0, 0), TOrderField::Entry);
        EXPECT_EQ(pending(0, "EL", 1.2600, high, 0), TOrderField::Stop);
        EXPECT_EQ(pending(1, "EL", 1.2400, 0, high), TOrderField::Limit);
        EXPECT_EQ(CheckPositionLevels(p, sell, high, 0), TOrderField::Stop);
        EXPECT_EQ(CheckPositionLevels(p, buy, 0, high), TOrderField::Limit);
        EXPECT_EQ(CheckPendingOrderLevels(p, sell, high, 0), TOrderField::Stop);
        EXPECT_EQ(CheckPendingOrderLevels(p, buy, 0, high), TOrderField::Limit);
    }
    // Each field's own upper bound: a million for new orders, ten million for a pending order's levels.
    EXPECT_EQ(market(0, 2e6, 0), TOrderField::Stop);
    EXPECT_EQ(CheckPendingOrderLevels(p, sell, 2e6, 0), TOrderField::None);
    // Ordinary levels inside both bounds still pass: a buy stop of 1.2400 under 1.2470 and a limit
    // of 1.2600 over 1.2520.
    EXPECT_EQ(market(1, 1.2400, 1.2600), TOrderField::None);
}
