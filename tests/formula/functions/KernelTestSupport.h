#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zepora::formula::test {

// Marks bars a kernel must leave alone.
inline constexpr double kUntouched = -777.0;

using Kernel = std::function<void(std::span<const double>, std::span<double>)>;

// One row of a reference table: what is computed, on what, what must come out, and where the
// expected values come from.
struct KernelCase {
    std::string call;
    Kernel kernel;
    std::vector<double> x;
    std::vector<double> expected; // kUntouched where nothing may be written
    std::string source;
};

inline std::vector<double> runKernel(const Kernel& kernel, const std::vector<double>& x)
{
    std::vector<double> y(x.size(), kUntouched);
    kernel(x, y);
    return y;
}

inline void expectSeries(const std::vector<double>& expected, const std::vector<double>& actual,
                         const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-9 * std::max(1.0, std::fabs(expected[i])))
            << what << " at bar " << i;
}

inline void checkTable(const std::vector<KernelCase>& table)
{
    for (const KernelCase& c : table)
        expectSeries(c.expected, runKernel(c.kernel, c.x), c.call + " [" + c.source + "]");
}

} // namespace zepora::formula::test
