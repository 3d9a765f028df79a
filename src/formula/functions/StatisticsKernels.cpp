#include "formula/functions/StatisticsKernels.h"

#include "formula/functions/Operand.h"

#include <cmath>
#include <cstddef>

namespace zepora::formula::kernels {

namespace {

// The deviations of the window from its mean: only the sum the statistic needs is kept. Four partial
// sums instead of one let the additions of a window overlap instead of each waiting on the last; the
// terms are all of one sign, so the order changes the sum by no more than a rounding.
template <bool Absolute>
double deviations(const double* window, std::size_t width, double mean)
{
    auto term = [mean](double v) {
        const double d = v - mean;
        return Absolute ? std::fabs(d) : d * d;
    };
    double s0 = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;
    double s3 = 0.0;
    std::size_t k = 0;
    for (; k + 4 <= width; k += 4) {
        s0 += term(window[k]);
        s1 += term(window[k + 1]);
        s2 += term(window[k + 2]);
        s3 += term(window[k + 3]);
    }
    for (; k < width; ++k)
        s0 += term(window[k]);
    return (s0 + s1) + (s2 + s3);
}

} // namespace

void statistic(Statistic kind, std::span<const double> x, int n, std::span<double> y)
{
    if (n < 1 || x.size() < static_cast<std::size_t>(n))
        return;
    // The mean comes from a running sum (the bar entering the window minus the bar leaving it); the
    // deviations are summed over the window itself, which keeps small dispersions of large prices exact.
    const auto width = static_cast<std::size_t>(n);
    const double inverse = 1.0 / n;
    // N - 1 degrees of freedom; with one bar the sample statistics divide by zero and give 0.
    const double sampleInverse = n > 1 ? 1.0 / (n - 1) : 0.0;
    const bool absolute = kind == Statistic::AveDev;
    double s = 0.0;
    for (std::size_t k = 0; k + 1 < width; ++k)
        s += x[k];
    for (std::size_t i = width - 1; i < x.size(); ++i) {
        s += i >= width ? x[i] - x[i - width] : x[i];
        const double mean = s * inverse;
        const double* window = x.data() + (i + 1 - width);
        const double d = absolute ? deviations<true>(window, width, mean) : deviations<false>(window, width, mean);
        switch (kind) {
        case Statistic::Std: y[i] = std::sqrt(d * sampleInverse); break;
        case Statistic::StdP: y[i] = std::sqrt(d * inverse); break;
        case Statistic::Var: y[i] = d * sampleInverse; break;
        case Statistic::VarP: y[i] = d * inverse; break;
        case Statistic::DevSq: y[i] = d; break;
        case Statistic::AveDev: y[i] = d * inverse; break;
        }
    }
    for (std::size_t i = 0; i + 1 < width; ++i)
        y[i] = y[width - 1];
}

} // namespace zepora::formula::kernels
