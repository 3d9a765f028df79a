#include "formula/functions/ConditionKernels.h"

#include "formula/functions/Recurrence.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zepora::formula::kernels {

namespace {

using Index = std::ptrdiff_t;

// y[i] = 1 when the run of bars ending at i on which `holds` is true has at least n bars.
template <typename Holds>
void runAtLeast(std::span<const double> x, Index n, Index firstBar, Holds holds, std::span<double> y)
{
    Index run = 0;
    const auto size = static_cast<Index>(x.size());
    for (Index i = 0; i < size; ++i) {
        run = holds(i) ? run + 1 : 0;
        if (i >= firstBar)
            y[i] = run >= n ? 1.0 : 0.0;
    }
}

} // namespace

namespace {

// The kind of each branch is settled once, so the loop is a plain select the compiler can vectorise.
template <typename A, typename B>
void select(std::span<const double> x, A a, B b, std::span<double> y)
{
    // Both branches are read on every bar: a select of two loaded values vectorises, a conditional
    // load does not.
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double p = a(i);
        const double q = b(i);
        y[i] = x[i] != 0.0 ? p : q;
    }
}

template <typename A>
void selectElse(std::span<const double> x, A a, Operand b, std::span<double> y)
{
    if (!b.isSeries())
        return select(x, a, [v = b.number](std::size_t) { return v; }, y);
    const double* q = b.values;
    if (b.sign == 1.0)
        return select(x, a, [q](std::size_t i) { return q[i]; }, y);
    select(x, a, [q, s = b.sign](std::size_t i) { return s * q[i]; }, y);
}

} // namespace

void ifThen(std::span<const double> x, Operand a, Operand b, std::span<double> y)
{
    if (!a.isSeries())
        return selectElse(x, [v = a.number](std::size_t) { return v; }, b, y);
    const double* p = a.values;
    if (a.sign == 1.0)
        return selectElse(x, [p](std::size_t i) { return p[i]; }, b, y);
    selectElse(x, [p, s = a.sign](std::size_t i) { return s * p[i]; }, b, y);
}

void between(Operand a, Operand b, Operand c, std::span<double> y)
{
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double v = a.at(i);
        const double lo = b.at(i);
        const double hi = c.at(i);
        y[i] = (lo > v && v > hi) || (lo < v && v < hi) ? 1.0 : 0.0;
    }
}

void barsLastCount(std::span<const double> x, std::span<double> y)
{
    double run = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        run = x[i] != 0.0 ? run + 1.0 : 0.0;
        y[i] = run;
    }
}

void upNDay(std::span<const double> x, int n, std::span<double> y)
{
    runAtLeast(x, n, 1, [&](Index k) { return k > 0 && x[k] > x[k - 1]; }, y);
}

void downNDay(std::span<const double> x, int n, std::span<double> y)
{
    runAtLeast(x, n, 1, [&](Index k) { return k > 0 && x[k] < x[k - 1]; }, y);
}

void nDay(std::span<const double> x, std::span<const double> x2, int n, std::span<double> y)
{
    // The count of bars above Y2 among the last N must equal N: with N = 0 the empty window's count
    // 0 does, with N < 0 it never can. A window reaching before bar 0 cannot hold on all N bars.
    const auto size = static_cast<Index>(std::min(x.size(), x2.size()));
    Index run = 0;
    for (Index i = 0; i < static_cast<Index>(x.size()); ++i) {
        run = i < size && x[i] > x2[i] ? run + 1 : 0;
        y[i] = n == 0 || (n > 0 && run >= n) ? 1.0 : 0.0;
    }
}

void exist(std::span<const double> x, int n, std::span<double> y)
{
    const auto size = static_cast<Index>(x.size());
    for (Index i = 0; i < size; ++i) {
        // The running sum is kept in single precision: each bar is added at full precision and
        // the sum rounded after the addition.
        float s = 0.0f;
        for (Index k = std::max<Index>(0, i - n + 1); k <= i; ++k)
            s = static_cast<float>(static_cast<double>(s) + x[k]);
        y[i] = s > 0.0f ? 1.0 : 0.0;
    }
}

void every(std::span<const double> x, int n, std::span<double> y)
{
    if (n <= 0) {
        std::fill(y.begin(), y.end(), 1.0);
        return;
    }
    runAtLeast(x, n, 0, [&](Index k) { return x[k] == 1.0; }, y);
}

void last(std::span<const double> x, int a, int b, std::span<double> y)
{
    // X must hold on bars i-a .. i-b (a >= b >= 0): a run of at least a-b+1 bars ending at bar i-b.
    const auto size = static_cast<Index>(x.size());
    const Index need = static_cast<Index>(a) - b + 1;
    Index run = 0;
    std::vector<Index> runs(x.size());
    for (Index i = 0; i < size; ++i) {
        run = x[i] != 0.0 ? run + 1 : 0;
        runs[i] = run;
    }
    for (Index i = 0; i < size; ++i)
        y[i] = i - a >= 0 && runs[i - b] >= need ? 1.0 : 0.0;
}

void sma(std::span<const double> x, int n, int m, std::span<double> y)
{
    if (x.empty())
        return;
    if (n == 0) { // every bar would divide by zero
        std::fill(y.begin(), y.end(), 0.0);
        return;
    }
    const double period = n;
    // (M*X + (N-M)*Y) / N as two weights: a multiplication instead of a division on every bar.
    const double a = m / period;
    const double b = (period - m) / period;
    y[0] = x[0] / period;
    linearRecurrence(x.data(), y.data(), 1, x.size(), a, b, y[0]);
}

} // namespace zepora::formula::kernels
