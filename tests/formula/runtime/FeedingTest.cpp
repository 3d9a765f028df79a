#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

using namespace zepora::formula;
using zepora::formula::testkit::TestEngine;

TEST(Tbian, indexOfValueSearchesTheAscendingValues)
{
    Tbian dates("date", 0);
    const double values[] = {20240101, 20240102, 20240105, 20240110};
    dates.setValues(values, 4);
    EXPECT_EQ(dates.IndexOfValue(20240101), 0);
    EXPECT_EQ(dates.IndexOfValue(20240105), 2);
    EXPECT_EQ(dates.IndexOfValue(20240110), 3);
    EXPECT_EQ(dates.IndexOfValue(20240103), -1);
    dates.setCount(3); // values at and beyond the count do not take part
    EXPECT_EQ(dates.IndexOfValue(20240110), -1);
    dates.setCount(Tbian::kCapacity + 5);
    EXPECT_EQ(dates.count(), Tbian::kCapacity);
}

TEST(Tbian, storageGrowsKeepingTheValuesAndReadsZeroBeyond)
{
    Tbian s("x", 2);
    EXPECT_EQ(s.storage(), 2);
    s[0] = 5;
    s[1] = 6;
    s.reserve(50);
    EXPECT_EQ(s.storage(), 50);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s[1], 6);
    EXPECT_EQ(s[49], 0);
    EXPECT_EQ(s.valueAt(50), 0) << "beyond the storage";
    s.setCount(60);
    EXPECT_EQ(s.storage(), 60);
    s.reserve(Tbian::kCapacity * 2);
    EXPECT_EQ(s.storage(), Tbian::kCapacity);
    EXPECT_EQ(Tbian("empty").storage(), 1) << "bar 0 of an empty series is readable";
}

TEST(Feeding, addSeriesCreatesThenAppendsUnderTheLowerCasedName)
{
    TGS engine;
    const double a[] = {1, 2, 3};
    const double b[] = {4, 5};
    ASSERT_TRUE(engine.AddSeries("CLOSE", a, 3));
    ASSERT_TRUE(engine.AddSeries("Close", b, 2));
    const Tbian* close = engine.FindSeries("close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->name(), "close");
    ASSERT_EQ(close->count(), 5);
    EXPECT_EQ((*close)[3], 4);
    EXPECT_EQ(engine.BarCount(), 5);
    ASSERT_TRUE(engine.AddSeries("vol", a, 1)); // the first series defines the bar count
    EXPECT_EQ(engine.BarCount(), 5);
}

TEST(Feeding, tooManyValuesLeaveTheSeriesUnchanged)
{
    TGS engine;
    std::vector<double> many(Tbian::kCapacity, 1.0);
    EXPECT_FALSE(engine.AddSeries("close", many.data(), 19999));
    EXPECT_EQ(zepora::core::GbkToUtf8(engine.ErrorText()), "数据长度大于 15000 溢出!");
    EXPECT_EQ(engine.FindSeries("close"), nullptr);

    ASSERT_TRUE(engine.AddSeries("close", many.data(), 19998));
    engine.SetErrorText({});
    EXPECT_TRUE(engine.AddSeries("close", many.data(), 2)); // exactly the capacity
    EXPECT_FALSE(engine.AddSeries("close", many.data(), 1));
    EXPECT_EQ(zepora::core::GbkToUtf8(engine.ErrorText()), "数据长度大于 15000 溢出!");
    EXPECT_EQ(engine.BarCount(), Tbian::kCapacity);
}

TEST(Feeding, putValueAppendsOrReplacesTheLastValue)
{
    TGS engine;
    EXPECT_TRUE(engine.PutValue("Close", false, 7.0)); // a missing series is created; empty means append
    EXPECT_TRUE(engine.PutValue("close", true, 8.0));
    EXPECT_TRUE(engine.PutValue("close", false, 9.0));
    const Tbian* close = engine.FindSeries("close");
    ASSERT_EQ(close->count(), 2);
    EXPECT_EQ((*close)[0], 7.0);
    EXPECT_EQ((*close)[1], 9.0);
    EXPECT_EQ(engine.DataSeries().size(), 1u);

    std::vector<double> many(19997, 1.0);
    ASSERT_TRUE(engine.AddSeries("close", many.data(), 19997)); // count 19999
    EXPECT_FALSE(engine.PutValue("close", true, 1.0));
    EXPECT_EQ(zepora::core::GbkToUtf8(engine.ErrorText()), "数据长度大于 15000 溢出!");
    EXPECT_EQ(close->count(), 19999);
}

// Series are as long as the bars fed, not the capacity; bars arriving one at a time grow the data at
// once and every engine's variables at its next run, so no function reads beyond a block.
TEST(Feeding, seriesHoldTheBarsFedAndGrowWithThem)
{
    TestEngine master; // 10 bars
    TGS pane(master.engine.get());
    pane.SetProgram({}, {"X:=C*2", "@_1_1:=X>21", "@_1_2:=REF(X,1)", "@_1_3:=HHV(X,5)", "Y:=IF(@_1_1,@_1_2,@_1_3)"});
    ASSERT_EQ(pane.Run(), 5);
    const Tbian* x = pane.FindSeries("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->storage(), 10);
    for (const auto& series : master->DataSeries())
        EXPECT_EQ(series->storage(), 10) << series->name();

    for (int k = 0; k < 300; ++k)
        for (const char* name : {"date", "time", "open", "high", "low", "close", "vol"})
            ASSERT_TRUE(master->PutValue(name, true, 20 + k % 7));
    EXPECT_LT(master->FindSeries("close")->storage(), 400) << "room for the next bars, not for 20000";
    ASSERT_EQ(pane.Run(), 5);
    ASSERT_EQ(x->count(), 310);
    EXPECT_EQ((*x)[309], 2 * (20 + 299 % 7));
    EXPECT_GE(x->storage(), 310);
    EXPECT_LT(x->storage(), 400);
    EXPECT_EQ(pane.FindSeries("y")->count(), 310);
}

TEST(Feeding, paneEnginesShareTheMastersDataButNotTheirVariables)
{
    TestEngine master;
    TGS pane(master.engine.get());
    EXPECT_EQ(pane.BarCount(), 10);
    EXPECT_EQ(pane.ResolveSeries("c"), master->ResolveSeries("close"));

    pane.SetProgram({}, {"X:=C*2"});
    ASSERT_EQ(pane.Run(), 1);
    EXPECT_NE(pane.FindSeries("x"), nullptr);
    EXPECT_EQ(master->FindSeries("x"), nullptr);

    std::vector<float> finance(7, 0.0f);
    finance[6] = 250.0f;
    master->SetFinance(finance); // attached inputs are shared as well
    double capital = 0;
    ASSERT_TRUE(pane.NumericValue("capital", capital));
    EXPECT_DOUBLE_EQ(capital, 2.5);

    master->PutValue("close", true, 12.0);
    EXPECT_EQ(pane.BarCount(), 10); // date is the first series and did not grow
    pane.ClearData();               // a pane leaves the master's data alone
    EXPECT_EQ(master->BarCount(), 10);
    EXPECT_EQ(pane.FindSeries("x"), nullptr);
    master->ClearData();
    EXPECT_EQ(pane.BarCount(), 0);
    EXPECT_EQ(pane.Run(), -1);
}

TEST(Feeding, aFormulaAssigningToAPriceWritesItsOwnCopy)
{
    TestEngine master;
    TGS pane(master.engine.get());
    TGS other(master.engine.get());
    const std::vector<double> close = master.series("close");
    const std::vector<double> high = master.series("high");

    pane.SetProgram({}, {"C:=O", "H:=H*0", "X:=C"});
    ASSERT_EQ(pane.Run(), 3);
    // The pane sees its own writes, under the short and the long name...
    const Tbian* paneClose = pane.ResolveSeries("c");
    ASSERT_NE(paneClose, nullptr);
    EXPECT_EQ(std::vector<double>(paneClose->values(), paneClose->values() + 10), master.series("open"));
    EXPECT_EQ((*pane.ResolveSeries("high"))[4], 0.0);
    EXPECT_EQ((*pane.FindSeries("x"))[0], 10.0);
    // ...while the master and every other pane keep the bars.
    EXPECT_EQ(master.series("close"), close);
    EXPECT_EQ(master.series("high"), high);
    EXPECT_EQ(other.ResolveSeries("h"), master->ResolveSeries("high"));

    // A write that reads the price itself does not compound from run to run.
    other.SetProgram({}, {"C:=C*2"});
    ASSERT_EQ(other.Run(), 1);
    ASSERT_EQ(other.Run(), 1);
    EXPECT_DOUBLE_EQ((*other.ResolveSeries("close"))[0], 2 * close[0]);
    EXPECT_EQ(master.series("close"), close);
}
