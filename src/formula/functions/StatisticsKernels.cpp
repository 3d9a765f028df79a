#include "formula/functions/StatisticsKernels.h"

#include "formula/functions/Operand.h"

#include <cmath>
#include <cstddef>

namespace zepora::formula::kernels {

namespace {

double fromDeviations(Statistic kind, double q, double a, double n)
{
    switch (kind) {
    case Statistic::Std:
        return std::sqrt(safeDiv(q, n - 1.0));
    case Statistic::StdP:
        return std::sqrt(q / n);
    case Statistic::Var:
        return safeDiv(q, n - 1.0);
    case Statistic::VarP:
        return q / n;
    case Statistic::DevSq:
        return q;
    case Statistic::AveDev:
        return a / n;
    }
    return 0.0;
}

} // namespace

void statistic(Statistic kind, std::span<const double> x, int n, std::span<double> y)
{
    if (n < 1 || x.size() < static_cast<std::size_t>(n))
        return;
    // The mean comes from a running sum (each bar added, then the one leaving the window taken
    // off, in that order); the deviations are summed over the window itself, which keeps small
    // dispersions of large prices exact.
    const auto width = static_cast<std::size_t>(n);
    double s = 0.0;
    for (std::size_t k = 0; k + 1 < width; ++k)
        s += x[k];
    for (std::size_t i = width - 1; i < x.size(); ++i) {
        s += x[i];
        if (i >= width)
            s -= x[i - width];
        const std::size_t from = i + 1 - width;
        const double mean = s / n;
        double a = 0.0;
        double q = 0.0;
        for (std::size_t k = from; k <= i; ++k) {
            const double d = x[k] - mean;
            a += std::fabs(d);
            q += d * d;
        }
        y[i] = fromDeviations(kind, q, a, n);
    }
    for (std::size_t i = 0; i + 1 < width; ++i)
        y[i] = y[width - 1];
}

} // namespace zepora::formula::kernels
