#pragma once

#include <span>

namespace zepora::formula::kernels {

// Dispersion over the last N bars. Bars before the first full window repeat its value; with fewer
// than N bars, or N < 1, nothing is written. A division by zero (N = 1 where N-1 divides) gives 0.
enum class Statistic { Std, StdP, Var, VarP, DevSq, AveDev };

void statistic(Statistic kind, std::span<const double> x, int n, std::span<double> y);

} // namespace zepora::formula::kernels
