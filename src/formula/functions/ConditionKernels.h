#pragma once

#include "formula/functions/Operand.h"

#include <span>

namespace zepora::formula::kernels {

// Conditions and runs. Kernels over a series write y of the series' length; IF and BETWEEN write
// y's length, reading series arguments bar by bar.

void ifThen(std::span<const double> x, Operand a, Operand b, std::span<double> y);
void between(Operand a, Operand b, Operand c, std::span<double> y);
void barsLastCount(std::span<const double> x, std::span<double> y);
// UPNDAY / DOWNNDAY leave y[0] as it was.
void upNDay(std::span<const double> x, int n, std::span<double> y);
void downNDay(std::span<const double> x, int n, std::span<double> y);
void nDay(std::span<const double> x, std::span<const double> x2, int n, std::span<double> y);
// N >= 1; the window sum is kept in single precision.
void exist(std::span<const double> x, int n, std::span<double> y);
void every(std::span<const double> x, int n, std::span<double> y);
// Only for a > b > 0 (the caller writes nothing otherwise).
void last(std::span<const double> x, int a, int b, std::span<double> y);
void sma(std::span<const double> x, int n, int m, std::span<double> y);

} // namespace zepora::formula::kernels
