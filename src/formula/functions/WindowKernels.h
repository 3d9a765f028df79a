#pragma once

#include <span>

namespace zepora::formula::kernels {

// Moving averages and window functions over one series. Every kernel reads x and writes y, which
// has x's length; y may not alias x. N <= 0 means "from bar 0" wherever a window is involved.
// FILTER and BACKSET write only the bars they name; the others keep what y held.

void ma(std::span<const double> x, int n, std::span<double> y);
void ema(std::span<const double> x, int n, std::span<double> y);
void dma(std::span<const double> x, double a, std::span<double> y);
void wma(std::span<const double> x, int n, std::span<double> y);
void xma(std::span<const double> x, int n, std::span<double> y);
void forecast(std::span<const double> x, int n, std::span<double> y);
void slope(std::span<const double> x, int n, std::span<double> y);
void sum(std::span<const double> x, int n, std::span<double> y);
void ref(std::span<const double> x, int n, std::span<double> y);
void hhv(std::span<const double> x, int n, std::span<double> y);
void llv(std::span<const double> x, int n, std::span<double> y);
void hhvBars(std::span<const double> x, int n, std::span<double> y);
void llvBars(std::span<const double> x, int n, std::span<double> y);
void count(std::span<const double> x, int n, std::span<double> y);
void sumBars(std::span<const double> x, double a, std::span<double> y);
void filter(std::span<const double> x, int n, std::span<double> y);
void backSet(std::span<const double> x, int n, std::span<double> y);

} // namespace zepora::formula::kernels
