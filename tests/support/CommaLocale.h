#pragma once

#include "support/Requirements.h"

#include <clocale>
#include <string>

namespace zepora::test {

// The locale a comma-decimal user runs the programs in; scripts/setup-deps generates it.
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Runs a test with the C library in the comma-decimal locale, as a program is once its application
// object has taken the locale from the environment.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = std::setlocale(LC_ALL, nullptr);
        const bool switched = std::setlocale(LC_ALL, kCommaLocale) != nullptr;
        ZEPORA_REQUIRE(switched, std::string(kCommaLocale) + " is not generated (scripts/setup-deps does it)");
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

} // namespace zepora::test
