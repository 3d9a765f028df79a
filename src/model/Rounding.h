#pragma once

namespace zepora::model {

// x rounded to k decimals (0 to 15), halves to even. A value that lies on a decimal half, such as
// 12345.675 to 2 decimals, rounds as that decimal (to 12345.68), not as its nearest binary double
// (12345.67499...): the tie is decided on the value's 15 significant decimal digits.
double RoundTo(double x, int k);

// x rounded to the nearest integer, halves to even, decided the same way.
double RoundHalfEven(double x);

} // namespace zepora::model
