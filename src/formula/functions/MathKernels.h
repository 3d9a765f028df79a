#pragma once

#include "formula/functions/Operand.h"

#include <span>

namespace zepora::formula::kernels {

// Functions of one mixed argument, bar by bar. Results out of range or undefined (square root or
// logarithm of a negative number, EXP overflowing, ...) give 0 so that no bar holds NaN or infinity.
enum class Unary {
    Abs, Sqrt, Sin, Cos, Tan, Asin, Acos, Atan, Exp, Log, Ln, Reverse,
    Ceiling, Floor, IntPart, Not, Sgn, BarsCount, BarsLast, BarsSince
};

// Functions of two mixed arguments, bar by bar.
enum class Binary { Max, Min, Pow, Mod, Cross };

void unary(Unary kind, Operand x, std::span<double> y);
void binary(Binary kind, Operand a, Operand b, std::span<double> y);

// The value of one bar of a unary function that needs no history (not BARSCOUNT/BARSLAST/BARSSINCE).
double unaryValue(Unary kind, double x);

} // namespace zepora::formula::kernels
