#include "formula/functions/WindowKernels.h"

#include "formula/functions/FlatWindows.h"
#include "formula/functions/Operand.h"
#include "formula/functions/Recurrence.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zepora::formula::kernels {

namespace {

using Index = std::ptrdiff_t;

// First bar of the window of the last n bars ending at bar i.
Index windowStart(Index i, int n)
{
    return n > 0 ? std::max<Index>(0, i - n + 1) : 0;
}

// Windows up to this many bars are searched again when their extreme leaves them (at most this many
// comparisons for a bar even on a series that runs against the extreme all the way).
constexpr int kShortWindow = 64;

// For every bar, the position of the extreme of its window; on ties the earliest bar holding it.
// The candidates form a queue of falling (rising) values in one array: every bar enters it once, so
// the walk stays linear whatever the window. Equal values are never dropped from the back, so the
// front is always the earliest extreme.
template <typename Better>
void extremeIndex(std::span<const double> x, int n, Better better, auto&& emit)
{
    const auto size = static_cast<Index>(x.size());
    if (n > 0 && n <= kShortWindow) {
        // A short window keeps its extreme's position and is searched again only when that bar
        // leaves it: on prices that is seldom, and the comparisons stay predictable where the queue's
        // are not. Only a later bar strictly better takes the place of the earliest extreme.
        Index at = 0;
        for (Index i = 0; i < size; ++i) {
            const Index start = windowStart(i, n);
            if (at < start) {
                at = start;
                for (Index k = start + 1; k <= i; ++k)
                    if (better(x[k], x[at]))
                        at = k;
            } else if (better(x[i], x[at])) {
                at = i;
            }
            emit(i, at);
        }
        return;
    }
    // The queue is kept between calls: a fresh block of this size per call costs more than the walk.
    thread_local std::vector<Index> queue;
    if (queue.size() < x.size())
        queue.resize(x.size());
    Index head = 0;
    Index tail = 0;
    for (Index i = 0; i < size; ++i) {
        while (tail > head && better(x[i], x[queue[tail - 1]]))
            --tail;
        queue[tail++] = i;
        const Index start = windowStart(i, n);
        while (queue[head] < start)
            ++head;
        emit(i, queue[head]);
    }
}

// Function objects rather than functions, so the comparison is inlined into the walk.
constexpr auto greater = [](double a, double b) { return a > b; };
constexpr auto less = [](double a, double b) { return a < b; };

} // namespace

// The running sum of the window takes the bar entering it minus the bar leaving it in one addition.
void ma(std::span<const double> x, int n, std::span<double> y)
{
    const std::size_t size = x.size();
    // Until the window is full (always, for N <= 0) the mean of the bars so far.
    const std::size_t ramp = n > 0 ? std::min(size, static_cast<std::size_t>(n) - 1) : size;
    double s = 0.0;
    for (std::size_t i = 0; i < ramp; ++i) {
        s += x[i];
        y[i] = s / static_cast<double>(i + 1);
    }
    if (ramp == size) {
        setFlatWindows(x, n, 0, y, [&](std::size_t i) { return x[i]; });
        return;
    }
    const auto width = static_cast<std::size_t>(n);
    const double inverse = 1.0 / n;
    s += x[width - 1];
    y[width - 1] = s * inverse;
    slidingSum(x.data(), y.data(), width, size, width, s, inverse);
    setFlatWindows(x, n, 0, y, [&](std::size_t i) { return x[i]; });
}

void ema(std::span<const double> x, int n, std::span<double> y)
{
    // With N < 1 the rule would divide by zero or weigh a bar before bar 0; N = 1 (the series
    // itself) is the sensible limit.
    const auto period = static_cast<std::size_t>(std::max(n, 1));
    const std::size_t size = x.size();
    if (size == 0)
        return;
    y[0] = x[0];
    const std::size_t ramp = std::min(size, period);
    for (std::size_t i = 1; i < ramp; ++i)
        y[i] = (2.0 * x[i] + static_cast<double>(i - 1) * y[i - 1]) / static_cast<double>(i + 1);
    // (2X + (N-1)Y) / (N+1) as two weights: a multiplication instead of a division on every bar.
    const double a = 2.0 / (static_cast<double>(period) + 1.0);
    const double b = (static_cast<double>(period) - 1.0) / (static_cast<double>(period) + 1.0);
    linearRecurrence(x.data(), y.data(), ramp, size, a, b, y[ramp - 1]);
}

void dma(std::span<const double> x, double a, std::span<double> y)
{
    if (x.empty())
        return;
    y[0] = x[0];
    linearRecurrence(x.data(), y.data(), 1, x.size(), a, 1.0 - a, y[0]);
}

void wma(std::span<const double> x, int n, std::span<double> y)
{
    const auto size = static_cast<Index>(x.size());
    if (n <= 0) {
        // Every bar is past the filling stage and its window of N weights is empty: the weighted
        // sum is 0 (divided by N(N+1)/2, which is 0 for N = 0 and -1 and counts as 0 like any
        // division by zero).
        std::fill(y.begin(), y.begin() + size, 0.0);
        return;
    }
    double growing = 0.0; // sum of (j+1)*x[j] for j = 0..i, the weights while the window fills
    for (Index i = 0; i < size; ++i) {
        growing += static_cast<double>(i + 1) * x[i];
        if (i < n) {
            y[i] = growing / (static_cast<double>(i + 1) * static_cast<double>(i + 2) / 2.0);
            continue;
        }
        double weighted = 0.0;
        for (Index t = 0; t < n; ++t)
            weighted += static_cast<double>(n - t) * x[i - t];
        y[i] = weighted / (static_cast<double>(n) * (n + 1.0) / 2.0);
    }
    setFlatWindows(x, n, 0, y, [&](std::size_t i) { return x[i]; });
}

void xma(std::span<const double> x, int n, std::span<double> y)
{
    const Index h = std::max(0, n - (n / 2 + 1));
    const auto size = static_cast<Index>(x.size());
    for (Index i = 0; i < size; ++i) {
        const Index from = std::max<Index>(0, i - h);
        const Index to = std::min<Index>(size - 1, i + h);
        double s = 0.0;
        bool flat = true;
        for (Index k = from; k <= to; ++k) {
            s += x[k];
            flat = flat && x[k] == x[from];
        }
        y[i] = flat ? x[from] : s / static_cast<double>(to - from + 1);
    }
}

void forecast(std::span<const double> x, int n, std::span<double> y)
{
    std::vector<double> mean(x.size());
    wma(x, n, y);
    ma(x, n, mean);
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = 3.0 * y[i] - 2.0 * mean[i];
    // With N <= 0 the weighted mean is 0 (see wma), so a flat window has no value of its own then.
    if (n > 0)
        setFlatWindows(x, n, 0, y, [&](std::size_t i) { return x[i]; });
}

void slope(std::span<const double> x, int n, std::span<double> y)
{
    // Least squares against the bar position, centred so the sums stay small.
    const auto size = static_cast<Index>(x.size());
    for (Index i = 0; i < size; ++i) {
        const Index from = windowStart(i, n);
        const double k = static_cast<double>(i - from + 1);
        const double centre = (k - 1.0) / 2.0;
        double cross = 0.0;
        for (Index j = from; j <= i; ++j)
            cross += (static_cast<double>(j - from) - centre) * x[j];
        const double spread = k * (k * k - 1.0) / 12.0;
        y[i] = safeDiv(cross, spread);
    }
    setFlatWindows(x, n, 0, y, [](std::size_t) { return 0.0; });
}

void sum(std::span<const double> x, int n, std::span<double> y)
{
    const std::size_t size = x.size();
    const std::size_t width = n > 0 ? std::min(size, static_cast<std::size_t>(n)) : size;
    double s = 0.0;
    for (std::size_t i = 0; i < width; ++i) {
        s += x[i];
        y[i] = s;
    }
    slidingSum(x.data(), y.data(), width, size, width, s, 1.0);
    setFlatWindows(x, n, 0, y, [&](std::size_t i) { return static_cast<double>(std::min(i + 1, width)) * x[i]; });
}

void ref(std::span<const double> x, int n, std::span<double> y)
{
    const auto size = static_cast<Index>(x.size());
    if (size == 0)
        return;
    // Before the first bar the first bar stands in; past the last bar (N < 0) the last one.
    // A shift is one block copy and one fill, not a bounds test on every bar.
    if (n >= 0) {
        const Index lead = std::min<Index>(n, size);
        std::copy(x.begin(), x.begin() + (size - lead), y.begin() + lead);
        std::fill(y.begin(), y.begin() + lead, x[0]);
    } else {
        const Index ahead = std::min<Index>(-static_cast<Index>(n), size);
        std::copy(x.begin() + ahead, x.begin() + size, y.begin());
        std::fill(y.begin() + (size - ahead), y.begin() + size, x[static_cast<std::size_t>(size - 1)]);
    }
}

void hhv(std::span<const double> x, int n, std::span<double> y)
{
    extremeIndex(x, n, greater, [&](Index i, Index at) { y[i] = x[at]; });
}

void llv(std::span<const double> x, int n, std::span<double> y)
{
    extremeIndex(x, n, less, [&](Index i, Index at) { y[i] = x[at]; });
}

void hhvBars(std::span<const double> x, int n, std::span<double> y)
{
    extremeIndex(x, n, greater, [&](Index i, Index at) { y[i] = static_cast<double>(i - at); });
}

void llvBars(std::span<const double> x, int n, std::span<double> y)
{
    extremeIndex(x, n, less, [&](Index i, Index at) { y[i] = static_cast<double>(i - at); });
}

void count(std::span<const double> x, int n, std::span<double> y)
{
    // Whole counts in a double are exact, and comparisons that yield 0 or 1 keep the loop free of
    // branches the prices would mispredict.
    const std::size_t size = x.size();
    const std::size_t width = n > 0 ? std::min(size, static_cast<std::size_t>(n)) : size;
    double c = 0.0;
    for (std::size_t i = 0; i < width; ++i) {
        c += x[i] > 0 ? 1.0 : 0.0;
        y[i] = c;
    }
    for (std::size_t i = width; i < size; ++i) {
        c += (x[i] > 0 ? 1.0 : 0.0) - (x[i - width] > 0 ? 1.0 : 0.0);
        y[i] = c;
    }
}

void sumBars(std::span<const double> x, double a, std::span<double> y)
{
    const auto size = static_cast<Index>(x.size());
    for (Index i = 0; i < size; ++i) {
        y[i] = static_cast<double>(i);
        double s = 0.0;
        for (Index j = i; j >= 0; --j) {
            s += x[j];
            if (s > a) {
                y[i] = static_cast<double>(i - j);
                break;
            }
        }
    }
}

void filter(std::span<const double> x, int n, std::span<double> y)
{
    const auto size = static_cast<Index>(x.size());
    for (Index i = 0; i < size; ++i) {
        if (!(x[i] > 0))
            continue;
        y[i] = 1.0;
        const Index last = std::min<Index>(size - 1, i + std::max(n, 0));
        for (Index k = i + 1; k <= last; ++k)
            y[k] = 0.0;
        i = last;
    }
}

void backSet(std::span<const double> x, int n, std::span<double> y)
{
    const auto size = static_cast<Index>(x.size());
    for (Index i = 0; i < size; ++i) {
        if (x[i] != 1.0)
            continue;
        for (Index k = std::max<Index>(0, i - n); k <= i; ++k)
            y[k] = 1.0;
    }
}

} // namespace zepora::formula::kernels
