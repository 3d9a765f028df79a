#pragma once

#include <cmath>
#include <cstddef>

namespace zepora::formula::kernels {

// y[i] = a * x[i] + b * y[i-1] for i in [from, size), with y[from-1] = previous.
// Carried bar by bar, every bar waits for a multiplication and an addition on the bar before it. Four
// bars at a time, each block's own recurrence starts from zero and is independent of the blocks before
// it, and only one multiplication by b^4 and one addition carry the value from block to block, so the
// processor overlaps the blocks. The values are the same to a few units in the last place; with
// |b| > 1 the recurrence grows and the plain order is kept.
inline void linearRecurrence(const double* x, double* y, std::size_t from, std::size_t size, double a, double b,
                             double previous)
{
    std::size_t i = from;
    if (std::fabs(b) <= 1.0) {
        const double b2 = b * b;
        const double b3 = b2 * b;
        const double b4 = b2 * b2;
        for (; i + 4 <= size; i += 4) {
            const double z0 = a * x[i];
            const double z1 = a * x[i + 1] + b * z0;
            const double z2 = a * x[i + 2] + b * z1;
            const double z3 = a * x[i + 3] + b * z2;
            y[i] = z0 + b * previous;
            y[i + 1] = z1 + b2 * previous;
            y[i + 2] = z2 + b3 * previous;
            previous = z3 + b4 * previous;
            y[i + 3] = previous;
        }
    }
    for (; i < size; ++i) {
        previous = a * x[i] + b * previous;
        y[i] = previous;
    }
}

// The running sum of a window of `width` bars for i in [from, size): s takes the bar entering minus the
// bar leaving, and y[i] = s * scale. As with the recurrence above, four bars' changes are summed among
// themselves first, so only one addition a block waits on the block before.
inline void slidingSum(const double* x, double* y, std::size_t from, std::size_t size, std::size_t width, double s,
                       double scale)
{
    std::size_t i = from;
    for (; i + 4 <= size; i += 4) {
        const double t0 = x[i] - x[i - width];
        const double t1 = t0 + (x[i + 1] - x[i + 1 - width]);
        const double t2 = t1 + (x[i + 2] - x[i + 2 - width]);
        const double t3 = t2 + (x[i + 3] - x[i + 3 - width]);
        y[i] = (s + t0) * scale;
        y[i + 1] = (s + t1) * scale;
        y[i + 2] = (s + t2) * scale;
        s += t3;
        y[i + 3] = s * scale;
    }
    for (; i < size; ++i) {
        s += x[i] - x[i - width];
        y[i] = s * scale;
    }
}

} // namespace zepora::formula::kernels
