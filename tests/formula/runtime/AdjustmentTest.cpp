#include "formula/support/TestEngine.h"

#include "core/Bytes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zepora::formula;
using zepora::formula::testkit::TestEngine;

namespace {

void putFloat(zepora::core::Bytes& out, float v)
{
    std::int32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    zepora::core::putLE32(out, bits);
}

// flag, date, a (cash per 10 shares), b (rights price), c (bonus per 10), d (rights per 10)
zepora::core::Bytes exRight(char flag, std::int32_t date, float a, float b, float c, float d)
{
    zepora::core::Bytes out(1, flag);
    zepora::core::putLE32(out, date);
    putFloat(out, a);
    putFloat(out, b);
    putFloat(out, c);
    putFloat(out, d);
    return out;
}

} // namespace

TEST(Adjustment, forwardAndBackwardFromTheRawPrices)
{
    TestEngine t;
    const auto raw = t.series("close");
    // Bar 4 (2024-01-05): 2 in cash and 10 bonus shares per 10: u = -0.2, w = 2.
    t->SetExRights(exRight(1, 20240105, 2.0f, 0, 10.0f, 0) + exRight(1, 20230101, 5.0f, 0, 0, 0));
    t.runCode({"X:=C"});

    t->SetAdjustment(2);
    EXPECT_EQ(t->Adjustment(), 2);
    auto close = t.series("close");
    for (int i = 0; i < 10; ++i) {
        const double expected = i < 4 ? static_cast<float>((static_cast<float>(raw[i]) - 0.2f) / 2.0f) : raw[i];
        EXPECT_DOUBLE_EQ(close[i], expected) << i;
    }
    EXPECT_EQ(t.series("x"), close); // the program ran again
    EXPECT_DOUBLE_EQ(t.series("high")[0], static_cast<float>((10.8f - 0.2f) / 2.0f));

    t->SetAdjustment(1);
    close = t.series("close");
    for (int i = 0; i < 10; ++i) {
        const double expected = i >= 4 ? static_cast<float>(static_cast<float>(raw[i]) * 2.0f + 0.2f) : raw[i];
        EXPECT_DOUBLE_EQ(close[i], expected) << i;
    }

    t->SetAdjustment(0);
    EXPECT_EQ(t.series("close"), raw);
    EXPECT_EQ(t.series("x"), raw);
}

TEST(Adjustment, aRecordNotFoundOrAtTheFirstBarIsSkipped)
{
    TestEngine t;
    const auto raw = t.series("close");
    t->SetExRights(exRight(1, 20240101, 2.0f, 0, 10.0f, 0) + exRight(1, 20240199, 2.0f, 0, 10.0f, 0));
    t->SetAdjustment(2);
    EXPECT_EQ(t.series("close"), raw);
    EXPECT_EQ(t->Adjustment(), 2);
}

TEST(Adjustment, runAppliesTheRecordedTypeToFreshData)
{
    TestEngine t;
    const auto raw = t.series("close");
    t->SetAdjustment(1); // no records yet: only the type is recorded
    EXPECT_EQ(t.series("close"), raw);
    t->SetExRights(exRight(1, 20240108, 0, 0, 10.0f, 0)); // w = 2 from bar 7 on
    ASSERT_EQ(t.runCode({"X:=C"}), 1);
    EXPECT_DOUBLE_EQ(t.series("x")[7], 2 * 11.9f);
    EXPECT_DOUBLE_EQ(t.series("x")[6], 11.5);
    // Live bars are fed raw and adjusted by the next application.
    t->PutValue("date", true, 20240111);
    t->PutValue("close", true, 12.0);
    t->SetAdjustment(1);
    EXPECT_DOUBLE_EQ(t.series("close")[10], 24.0);
    EXPECT_DOUBLE_EQ(t.series("close")[7], 2 * 11.9f);
    t->SetIntraday(true);
    t->ClearData();
    t.feed(testkit::sampleBars());
    t->Run(); // intraday charts are never adjusted
    EXPECT_EQ(t.series("close"), raw);
}
