#include "formula/functions/StatisticsKernels.h"

#include "formula/functions/FlatWindows.h"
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

// The squared deviations of every window from its running-sum mean m, without a walk over the window
// on every bar. Around a base price K taken from the window, the sums S of (x - K) and Q of (x - K)^2
// slide with the window, and the sum wanted is Q - 2tS + N t^2 with t = m - K. The base is taken afresh
// from the window every N bars (the sums summed anew), so roundings never build up over more than one
// window and K stays near the prices. Where that sum is small against its terms (a flat stretch after
// a jump, or a window whose dispersion is tiny beside its distance from K) the subtraction would lose
// digits, and the window is walked as before: the result stays within 1e-9 of the walk everywhere.
void squaredDeviations(std::span<const double> x, std::size_t width, double s, std::span<double> y)
{
    const double n = static_cast<double>(width);
    const double inverse = 1.0 / n;
    double base = 0.0;
    double sum = 0.0;
    double squares = 0.0;
    std::size_t sinceBase = width;
    for (std::size_t i = width - 1; i < x.size(); ++i) {
        s += i >= width ? x[i] - x[i - width] : x[i];
        const double mean = s * inverse;
        const double* window = x.data() + (i + 1 - width);
        if (++sinceBase >= width) {
            sinceBase = 0;
            base = window[0];
            sum = 0.0;
            squares = 0.0;
            for (std::size_t k = 0; k < width; ++k) {
                const double u = window[k] - base;
                sum += u;
                squares += u * u;
            }
        } else {
            const double in = x[i] - base;
            const double out = x[i - width] - base;
            sum += in - out;
            squares += in * in - out * out;
        }
        const double t = mean - base;
        const double d = squares - 2.0 * t * sum + n * t * t;
        const double size = squares + 2.0 * std::fabs(t * sum) + n * t * t;
        y[i] = d > 1e-5 * size ? d : deviations<false>(window, width, mean);
    }
}

} // namespace

void statistic(Statistic kind, std::span<const double> x, int n, std::span<double> y)
{
    if (n < 1 || x.size() < static_cast<std::size_t>(n))
        return;
    // The mean comes from a running sum (the bar entering the window minus the bar leaving it); the
    // deviations are taken from it, never as squares of the prices themselves, which keeps small
    // dispersions of large prices exact (squaredDeviations for the squares, the window itself for AVEDEV).
    const auto width = static_cast<std::size_t>(n);
    const double inverse = 1.0 / n;
    // N - 1 degrees of freedom; with one bar the sample statistics divide by zero and give 0.
    const double sampleInverse = n > 1 ? 1.0 / (n - 1) : 0.0;
    const bool absolute = kind == Statistic::AveDev;
    double s = 0.0;
    for (std::size_t k = 0; k + 1 < width; ++k)
        s += x[k];
    if (absolute) {
        for (std::size_t i = width - 1; i < x.size(); ++i) {
            s += i >= width ? x[i] - x[i - width] : x[i];
            y[i] = deviations<true>(x.data() + (i + 1 - width), width, s * inverse);
        }
    } else {
        squaredDeviations(x, width, s, y);
    }
    // The sums become the statistic in a pass of their own, which the compiler turns into vector code
    // (square roots included).
    const std::size_t first = width - 1;
    const double scale = kind == Statistic::Std || kind == Statistic::Var ? sampleInverse
                         : kind == Statistic::DevSq                        ? 1.0
                                                                           : inverse;
    if (kind == Statistic::Std || kind == Statistic::StdP) {
        for (std::size_t i = first; i < x.size(); ++i)
            y[i] = std::sqrt(y[i] * scale);
    } else {
        for (std::size_t i = first; i < x.size(); ++i)
            y[i] *= scale;
    }
    setFlatWindows(x, n, first, y, [](std::size_t) { return 0.0; });
    for (std::size_t i = 0; i + 1 < width; ++i)
        y[i] = y[width - 1];
}

} // namespace zepora::formula::kernels
