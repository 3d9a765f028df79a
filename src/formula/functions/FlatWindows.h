#pragma once

#include <cstddef>
#include <span>

namespace zepora::formula::kernels {

// Calls exact(i) for every bar i from `from` on whose window of the last n bars (n <= 0: every bar
// from bar 0) holds one value throughout. The running sums the kernels keep leave rounding noise on
// such a window (a mean one unit in the last place off, a dispersion of 1e-24), and a flat window is
// exactly where comparisons and divisions built on the result turn on that noise, so the kernels give
// the exact answer there. Tracking where the current run of equal values began costs one comparison
// per bar; NaN never equals itself, so it never forms a flat window.
template <typename Exact>
void forFlatWindows(std::span<const double> x, int n, std::size_t from, Exact&& exact)
{
    const std::size_t width = n > 0 ? static_cast<std::size_t>(n) : 0;
    std::size_t runStart = 0;
    for (std::size_t i = 1; i < from && i < x.size(); ++i)
        runStart = x[i] != x[i - 1] ? i : runStart;
    for (std::size_t i = from; i < x.size(); ++i) {
        if (i > 0)
            runStart = x[i] != x[i - 1] ? i : runStart;
        const std::size_t start = width > 0 && i + 1 > width ? i + 1 - width : 0;
        if (runStart <= start)
            exact(i);
    }
}

} // namespace zepora::formula::kernels
