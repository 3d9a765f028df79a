/*
 * Helpers for the model tests: a fixture that gives each test its own temporary directory and log
 * file, plus builders for products and ticks. feed pushes a tick into a product list so that the
 * bill lists, which take their quotes from the products, see the new prices.
 */
#pragma once

#include "core/DebugLog.h"
#include "model/TProductItem.h"
#include "model/TProducts.h"
#include "model/TTickRec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace modeltest {

// Points the debug log at a file of the test's own and reads it back.
class LogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory is named after the suite and test, so tests do not share files. It is
        // cleared first in case a previous run left files behind.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("zepora-model-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        zepora::core::SetLogFilePath((dir / "test.log").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string log() const
    {
        std::ifstream in(dir / "test.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir;
};

inline zepora::model::TProductItem* addProduct(zepora::model::TProducts& list, const std::string& symbol, int itype,
                                               int digit, double dUnit)
{
    auto* p = list.Add();
    p->Symbol = symbol;
    p->DSymbol = symbol;
    p->itype = itype;
    p->Digit = digit;
    p->dUnit = dUnit;
    // DAmount defaults to 100, which the bill tests rely on when checking unit sizes.
    p->DAmount = 100;
    return p;
}

inline zepora::model::TTickRec tick(const std::string& symbol, double bid, double ask, std::int32_t time = 0)
{
    zepora::model::TTickRec t;
    t.SetSymbol(symbol);
    t.Bid = bid;
    t.Ask = ask;
    t.Time = time;
    return t;
}

inline void feed(zepora::model::TProducts& list, const zepora::model::TTickRec& t)
{
    bool changed = false;
    // The change flag is discarded; callers check the product's fields directly.
    list.UpdateTick(t, changed);
}

} // namespace modeltest
