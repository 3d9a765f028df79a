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
    const auto width = static_cast<std::size_t>(n);
    for (std::size_t i = width - 1; i < x.size(); ++i) {
        const std::size_t from = i + 1 - width;
        double s = 0.0;
        for (std::size_t k = from; k <= i; ++k)
            s += x[k];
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
