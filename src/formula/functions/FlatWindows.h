#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zepora::formula::kernels {

// Sets y[i] = exact(i) for every bar i from `from` on whose window of the last n bars (n <= 0: every
// bar from bar 0) holds one value throughout. The running sums the kernels keep leave rounding noise on
// such a window (a mean one unit in the last place off, a dispersion of 1e-24), and a flat window is
// exactly where comparisons and divisions built on the result turn on that noise, so the kernels give
// the exact answer there.
//
// A window of N bars is flat where the N-1 bars after its first each repeat the bar before. Sixty-four
// bars at a time, a mask holds one bit per bar that repeats its predecessor (bars before bar 0 count as
// repeats, so a window still filling is judged on the bars it has); the bars whose last N-1 bits are all
// set are found with a handful of shifts over this block's mask and the one before, and only those bars
// are visited. NaN never equals itself, so it never forms a flat window.
template <typename Exact>
void setFlatWindows(std::span<const double> x, int n, std::size_t from, std::span<double> y, Exact&& exact)
{
    const std::size_t size = x.size();
    if (size == 0)
        return;
    if (n == 1) {
        for (std::size_t i = from; i < size; ++i)
            y[i] = exact(i);
        return;
    }
    if (from == 0)
        y[0] = exact(0); // one bar so far
    if (n <= 0 || n > 65) {
        // The window reaches back to bar 0 (n <= 0) or further than two masks: follow the current run.
        const std::size_t width = n > 0 ? static_cast<std::size_t>(n) : size + 1;
        std::size_t runStart = 0;
        for (std::size_t i = 1; i < size; ++i) {
            if (x[i] != x[i - 1])
                runStart = i;
            const std::size_t start = i + 1 > width ? i + 1 - width : 0;
            if (i >= from && runStart <= start)
                y[i] = exact(i);
        }
        return;
    }
    const auto repeats = static_cast<unsigned>(n - 1); // bits that must be set, 1..64
    std::uint64_t before = ~std::uint64_t{0};
    for (std::size_t block = 1; block < size; block += 64) {
        const std::size_t count = std::min<std::size_t>(64, size - block);
        std::uint64_t mask = 0;
        std::size_t k = 0;
#if defined(__SSE2__)
        // Two comparisons and their two bits at once; a compiler does not find this form by itself.
        for (; k + 4 <= count; k += 4) {
            const double* at = x.data() + block + k;
            const int low = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(at), _mm_loadu_pd(at - 1)));
            const int high = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(at + 2), _mm_loadu_pd(at + 1)));
            mask |= static_cast<std::uint64_t>(low | high << 2) << k;
        }
#endif
        for (; k < count; ++k)
            mask |= static_cast<std::uint64_t>(x[block + k] == x[block + k - 1]) << k;
        // Bit 64 + k of `all` is bar block + k; after the loop it is set where that bar and the
        // repeats - 1 bars before it are all set.
        unsigned __int128 all = (static_cast<unsigned __int128>(mask) << 64) | before;
        for (unsigned covered = 1; covered < repeats;) {
            const unsigned step = std::min(covered, repeats - covered);
            all &= all << step;
            covered += step;
        }
        for (auto flat = static_cast<std::uint64_t>(all >> 64); flat != 0; flat &= flat - 1) {
            const std::size_t i = block + static_cast<std::size_t>(std::countr_zero(flat));
            if (i >= from)
                y[i] = exact(i);
        }
        before = mask;
    }
}

} // namespace zepora::formula::kernels
