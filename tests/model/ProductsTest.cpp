/*
 * Checks decimal rounding and the model's product, company and system parameter lists. RoundTo
 * rounds halves to even on the value's decimal form. TProducts uses it when a tick sets a
 * product's prices and its Rate and MRate, which depend on the price type and on the products
 * named by RefSymbol and CurrRefSymbol. The product tests run in a fixture whose log() text shows
 * the error lines the cross lookups write. The rest covers TProductItem's bound and quote helpers,
 * the company tradability filter applied to a product list, and which system parameters are in
 * force, including the cached server time zone.
 */
#include "ModelTestSupport.h"
#include "model/Rounding.h"
#include "model/TCompParams.h"
#include "model/TProducts.h"
#include "model/TSYSParams.h"

#include <gtest/gtest.h>

#include <iomanip>

using namespace zepora::model;
using namespace modeltest;

// Besides the commented ties, -2.5 goes to -2 and 0.00015 at 4 decimals goes to 0.0002. 0.1 + 0.2,
// stored as 0.30000000000000004, still gives 0.3.
TEST(Rounding, halvesGoToEvenOnTheDecimalValue)
{
    struct Case {
        double x;
        int k;
        double expected;
    } cases[] = {
        {1.2345, 3, 1.234},     // a decimal tie: 4 is even
        {1.2355, 3, 1.236},     // a decimal tie: 5 is odd, up
        {12345.675, 2, 12345.68}, // binary 12345.67499.. but the decimal is a tie: up to the even 8
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-2.5, 0, -2},
        {-1.2355, 3, -1.236},
        {0.00015, 4, 0.0002},
        {1.20049999, 4, 1.2005},
        {1.2004999, 3, 1.2},
        {9.995, 2, 10.0},       // a decimal tie: 9 is odd, carries over
        {123.456, 0, 123},
        {0.1 + 0.2, 1, 0.3},
        {1e-20, 2, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundTo(c.x, c.k), c.expected) << c.x << " to " << c.k;
    // EXPECT_DOUBLE_EQ allows a few units in the last place, while these two demand the exact
    // double.
    EXPECT_EQ(RoundTo(1.2345, 3), 1.234); // exactly the double nearest the decimal
    EXPECT_EQ(RoundTo(12345.675, 2), 12345.68);
}

// Gives the product tests the logging fixture, so log() can be read after a lookup fails.
class Products : public LogFixture {};

TEST_F(Products, tickSetsPricesAndFactorsByPriceType)
{
    TProducts list;
    auto* gold = addProduct(list, "XAUUSD", 1, 2, 0.01);
    auto* cny = addProduct(list, "USDCNY", 2, 4, 0.0001);
    auto* cross = addProduct(list, "EURJPY", 3, 3, 0.01);
    cross->RefSymbol = "USDCNY";
    cross->CurrRefSymbol = "XAUUSD";
    auto* other = addProduct(list, "OIL", 4, 2, 0.01);
    auto* odd = addProduct(list, "ODD", 7, 2, 0.01);
    odd->Rate = 9;
    odd->MRate = 8;

    // For type 1, both prices round to 2 digits, 1923.456 to 1923.46 and 1923.964 to 1923.96. Rate
    // is 1 and MRate is the mid, (1923.96 + 1923.46) / 2 = 1923.71.
    feed(list, tick("xauusd", 1923.456, 1923.964)); // symbol case does not matter
    EXPECT_EQ(gold->Bid, 1923.46);
    EXPECT_EQ(gold->Ask, 1923.96);
    EXPECT_EQ(gold->Rate, 1.0);
    EXPECT_EQ(gold->MRate, 1923.71);

    // For type 2, the ask 7.12351 rounds to 7.1235 and Rate is 1 / 7.1235 = 0.14038... rounded to
    // 0.1404. MRate is 1.
    feed(list, tick("USDCNY", 7.12344, 7.12351));
    EXPECT_EQ(cny->Ask, 7.1235);
    EXPECT_EQ(cny->Rate, RoundTo(1 / 7.1235, 4));
    EXPECT_EQ(cny->Rate, 0.1404);
    EXPECT_EQ(cny->MRate, 1.0);

    // Type 3 rounds to its own 3 digits. Its Rate comes from the RefSymbol product and its MRate
    // from the CurrRefSymbol product, each by that product's type.
    feed(list, tick("EURJPY", 160.1234, 160.2234));
    EXPECT_EQ(cross->Bid, 160.123);
    EXPECT_EQ(cross->Rate, RoundTo(1 / 7.1235, 4));        // USD price of a type-2 reference
    EXPECT_EQ(cross->MRate, RoundTo((1923.96 + 1923.46) / 2, 3)); // mid of the type-1 margin reference

    feed(list, tick("OIL", 70.005, 70.035));
    EXPECT_EQ(other->Rate, 1.0);
    // The OIL bid 70.005 is a tie that goes down to 70.00 and the ask 70.035 goes up to 70.04, so
    // MRate is 70.02 and Rate is 1.
    EXPECT_EQ(other->MRate, RoundTo((70.04 + 70.0) / 2, 2));

    // A type outside these rules keeps its Rate and MRate, though its prices are still set.
    feed(list, tick("ODD", 1, 2));
    EXPECT_EQ(odd->Rate, 9);
    EXPECT_EQ(odd->MRate, 8);
    EXPECT_EQ(odd->Bid, 1);
}

TEST_F(Products, typeTwoWithZeroAskCountsAsOneDollar)
{
    TProducts list;
    auto* p = addProduct(list, "USDCNY", 2, 4, 0.0001);
    // A zero ask would divide by zero, so Rate and the USD price both fall back to 1.
    feed(list, tick("USDCNY", 7.1, 0));
    EXPECT_EQ(p->Rate, 1.0);
    EXPECT_EQ(list.GetSymbolUSDPrice("USDCNY"), 1.0);
}

TEST_F(Products, twoProductsWithOneSymbol)
{
    TProducts list;
    auto* first = addProduct(list, "USDCNY", 2, 4, 0.0001);
    auto* second = addProduct(list, "USDCNY", 1, 4, 0.0001);
    // The tick reaches only the first USDCNY.
    feed(list, tick("USDCNY", 7.0, 8.0));
    EXPECT_EQ(first->Bid, 7.0);
    EXPECT_EQ(second->Bid, 0.0); // only the first is updated
    second->Bid = 6.5;
    second->Ask = 6.6;
    EXPECT_EQ(list.GetSymbolUSDPrice("USDCNY"), 6.5);         // the last one of type 1 or 2 wins
    EXPECT_EQ(list.GetCrossSymbolMUSDPrice("USDCNY"), 0.0);   // the first is type 2: error
    // The error line names the symbol and the type of the product that was found.
    EXPECT_NE(log().find("Error, GetCrossSymbolMUSDPrice symbol:USDCNY itype:2"), std::string::npos);
}

TEST_F(Products, crossPriceErrorsAreLoggedAndGiveZero)
{
    TProducts list;
    auto* cross = addProduct(list, "EURGBP", 3, 4, 0.0001);
    cross->RefSymbol = "EURJPY"; // another cross: wrong price type for a reference
    cross->CurrRefSymbol = "USDCNY";
    auto* jpy = addProduct(list, "EURJPY", 3, 3, 0.01);
    auto* cny = addProduct(list, "USDCNY", 2, 4, 0.0001);
    jpy->Bid = 160;
    cny->Ask = 7;
    // Both references have the wrong type, so the tick leaves Rate and MRate at 0 and logs one
    // line for each lookup.
    feed(list, tick("EURGBP", 0.85, 0.86));
    EXPECT_EQ(cross->Rate, 0.0);
    EXPECT_EQ(cross->MRate, 0.0);
    const std::string text = log();
    // Each error line follows a ';' and ends with CR LF.
    EXPECT_NE(text.find(";Error, GetSymbolUSDPrice symbol:EURJPY itype:3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(";Error, GetCrossSymbolMUSDPrice symbol:USDCNY itype:2\r\n"), std::string::npos) << text;

    // A reference that is missing gives 0 without a line.
    const auto before = log().size();
    EXPECT_EQ(list.GetSymbolUSDPrice("NONE"), 0.0);
    EXPECT_EQ(list.GetCrossSymbolMUSDPrice("NONE"), 0.0);
    EXPECT_EQ(log().size(), before);
}

TEST_F(Products, lookupsAndUnits)
{
    TProducts list;
    auto* p = addProduct(list, "XAUUSD", 1, 2, 0.01);
    p->sName = "gold";
    p->DAmount = 100;
    // Lookups ignore the case of the symbol, and an unknown symbol's name is the symbol itself.
    EXPECT_EQ(list.ProductBySymbol("xauUSD"), p);
    EXPECT_EQ(list.GetSymbolName("XAUUSD"), "gold");
    EXPECT_EQ(list.GetSymbolName("NOPE"), "NOPE");
    // AmountToUnits divides by DAmount, so 250 / 100 = 2.5. A zero DAmount or an unknown symbol
    // gives 0.
    EXPECT_EQ(list.AmountToUnits("XAUUSD", 250), 2.5);
    p->DAmount = 0;
    EXPECT_EQ(list.AmountToUnits("XAUUSD", 250), 0);
    EXPECT_EQ(list.AmountToUnits("NOPE", 250), 0);
    EXPECT_TRUE(SameSymbol("usdCNY", "USDcny"));
    EXPECT_FALSE(SameSymbol("USD@", "USD`")); // bit 5 apart but not letters
    // Symbols of different lengths never match.
    EXPECT_FALSE(SameSymbol("USD", "USDX"));
}

TEST(ProductBounds, stopLimitAndPendingBoundsByTable)
{
    TProductItem p;
    p.Bid = 1.2000;
    p.Ask = 1.2003;
    p.dUnit = 0.0001;
    p.StopPips = 10;
    p.LimitPips = 20;
    p.HangPips = 30;
    struct Case {
        bool sell, first;
        double bound;
        bool minimum;
    };
    // With first set the distance is StopPips, otherwise LimitPips; a sell counts from the Ask and
    // a buy from the Bid. A sell's first bound, 1.2003 + 0.0010 = 1.2013, is a minimum, and its
    // second, 1.2003 - 0.0020 = 1.1983, a maximum. A buy's mirror these from 1.2000.
    const Case stops[] = {
        {true, true, 1.2013, true}, {true, false, 1.1983, false},
        {false, true, 1.1990, false}, {false, false, 1.2020, true},
    };
    for (const auto& c : stops) {
        // isMin starts on the wrong answer, which proves the call writes it.
        bool isMin = !c.minimum;
        EXPECT_NEAR(p.StopLimitBound(c.sell, c.first, isMin), c.bound, 1e-12) << c.sell << c.first;
        EXPECT_EQ(isMin, c.minimum);
    }
    // Pending bounds lie HangPips, 0.0030, away. A sell counts from the Bid (first 1.1970 maximum,
    // second 1.2030 minimum) and a buy from the Ask (first 1.2033 minimum, second 1.1973 maximum).
    const Case pending[] = {
        {true, true, 1.1970, false}, {true, false, 1.2030, true},
        {false, true, 1.2033, true}, {false, false, 1.1973, false},
    };
    for (const auto& c : pending) {
        bool isMin = !c.minimum;
        EXPECT_NEAR(p.PendingPriceBound(c.sell, c.first, isMin), c.bound, 1e-12) << c.sell << c.first;
        EXPECT_EQ(isMin, c.minimum);
    }
    // true quotes the Bid and false the Ask.
    EXPECT_EQ(p.QuotePrice(true), 1.2000);
    EXPECT_EQ(p.QuotePrice(false), 1.2003);
}

TEST(CompParams, tradableFilterAfterLogin)
{
    TCompParams params;
    auto add = [&](const char* comp, const char* sym, int can) {
        auto* c = params.Add();
        c->CompId = comp;
        c->Symbol = sym;
        c->CanTrade = can;
    };
    add("C1", "XAUUSD", 0);
    add("C1", "XAUUSD", 1); // only the first match counts
    // Company and symbol match without case, so this row allows C1's USDCNY.
    add("c1", "usdcny", 1);
    add("C2", "USDCNY", 0);
    EXPECT_FALSE(params.IsSymbolTradable("C1", "XAUUSD"));
    EXPECT_TRUE(params.IsSymbolTradable("C1", "USDCNY"));
    EXPECT_TRUE(params.IsSymbolTradable("C1", "OIL"));     // no parameter: tradable
    EXPECT_TRUE(params.IsSymbolTradable("C9", "XAUUSD")); // company without parameters
    TCompParamItem* found = nullptr;
    ASSERT_TRUE(params.FindCompParam("C2", "usdcny", found));
    EXPECT_EQ(found->CanTrade, 0);

    TProducts list;
    for (const char* s : {"XAUUSD", "USDCNY", "OIL", "XAUUSD"}) addProduct(list, s, 1, 2, 0.01);
    // Both XAUUSD entries go, and the kept products stay in their order.
    list.RemoveUntradable(params, "C1");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->Symbol, "USDCNY");
    EXPECT_EQ(list.Items(1)->Symbol, "OIL");
}

TEST(SysParams, valuesOnlyWhileInForce)
{
    TSYSParams params;
    auto add = [&](const char* id, const char* value, int state) {
        auto* p = params.Add();
        p->ParamId = id;
        p->ParamValue = value;
        p->State = state;
    };
    add("BatchCloseAll", "1", 1);
    add("DisablePendBill", "true", 1); // a flag is exactly "1"
    add("Account_ForceSell", "60", 0); // not in force
    add("PendBillUseMrg", "x1", 1);    // not a number
    add("SYSBalancePF", "3.5", 1);
    // The id matches without case.
    EXPECT_TRUE(params.GetParamBool("batchcloseall", false));
    EXPECT_FALSE(params.GetParamBool("DisablePendBill", false));
    EXPECT_TRUE(params.GetParamBool("Missing", true));
    // A parameter whose State is 0 is ignored and gives the default, 70 instead of 60. A value
    // that is not a number gives the default too.
    EXPECT_EQ(params.GetParamInt("Account_ForceSell", 70), 70);
    EXPECT_EQ(params.GetParamInt("PendBillUseMrg", 0), 0);
    std::string text;
    params.GetParamStr("SYSBalancePF", "", text);
    EXPECT_EQ(text, "3.5");
    // The default is written into text when the parameter is not in force.
    params.GetParamStr("Account_ForceSell", "dflt", text);
    EXPECT_EQ(text, "dflt");
}

TEST(SysParams, serverZoneIsCachedOnceReadButZeroIsReadAgain)
{
    TSYSParams params;
    params.SetLocalTimeZone(8);
    EXPECT_EQ(params.GetServerTimeZone(), -5); // absent: the default, now cached
    auto* p = params.Add();
    p->ParamId = "ServerTimeZone";
    p->ParamValue = "2";
    p->State = 1;
    EXPECT_EQ(params.GetServerTimeZone(), -5); // cached

    TSYSParams fresh;
    fresh.SetLocalTimeZone(8);
    auto* z = fresh.Add();
    z->ParamId = "ServerTimeZone";
    z->ParamValue = "0";
    z->State = 1;
    EXPECT_EQ(fresh.GetServerTimeZone(), 0);
    z->ParamValue = "3";
    EXPECT_EQ(fresh.GetServerTimeZone(), 3); // 0 was looked up again
    // LocalToServerTime moves a day-based time by the zone difference in days: (3 - 8) / 24 is
    // about -0.2083 of a day, five hours back.
    EXPECT_DOUBLE_EQ(fresh.LocalToServerTime(45000.5), 45000.5 + (3 - 8) / 24.0);
}

TEST(Rounding, tiesAreDecidedOnFifteenDigitsAtEveryMagnitude)
{
    // A tie is judged on the value's first 15 significant digits. So 0.000125 at 5 decimals is a
    // tie on 2 and stays 0.00012, and the 17th digit of 1.0000150000000001 does not break the tie.
    struct Case {
        double x;
        int k;
        double expected;
    } cases[] = {
        {0.000125, 5, 0.00012},          // below one after scaling: tie, 2 is even
        {1.000005, 5, 1.0},              // mid prices of 5-decimal quotes are often such ties
        {1.000015, 5, 1.00002},
        {1.0000150000000001, 5, 1.00002}, // binary noise beyond 15 digits is still the tie
        {1.00001500001, 5, 1.00002},      // above the tie: up
        {1.00000499999, 5, 1.0},          // below the tie: down
        {123456789.125, 2, 123456789.12},
        {4503599627370.5, 0, 4503599627370.0},
    };
    // setprecision(17) prints enough digits to tell neighbouring doubles apart. The last case,
    // 4503599627370.5, is a tie on an even 0 and stays at 4503599627370.
    for (const auto& c : cases) EXPECT_EQ(RoundTo(c.x, c.k), c.expected) << std::setprecision(17) << c.x;
}
