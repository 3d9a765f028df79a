/*
 * Tests the math kernels. unaryValue is checked on single numbers against hand values, the
 * bar-counting unary kernels over a condition series and over constants, binary over constant
 * pairs for MOD, POW, MAX and MIN, and CROSS over a series against a constant. Inputs out of a
 * function's domain are expected to give 0 rather than NaN or infinity, and FLOOR is expected to
 * clamp a huge input to the largest 32-bit int.
 */
#include "KernelTestSupport.h"

#include "formula/functions/MathKernels.h"

#include <limits>

namespace zepora::formula {
namespace {

using kernels::Binary;
using kernels::Unary;

// One unary check: the operation, the formula text printed on failure, the input and the expected
// result.
struct UnaryCase {
    Unary kind;
    const char* call;
    double x;
    double expected;
};

TEST(MathKernels, unaryValuesMatchReferenceTable)
{
    // Hand values; trigonometry in degrees both ways, LN natural, LOG base 10; out-of-domain gives 0.
    const UnaryCase cases[] = {
        {Unary::Sin, "SIN(90)", 90, 1},
        {Unary::Cos, "COS(180)", 180, -1},
        {Unary::Tan, "TAN(45)", 45, 1},
        {Unary::Asin, "ASIN(1)", 1, 90},
        {Unary::Acos, "ACOS(0)", 0, 90},
        {Unary::Acos, "ACOS(-1)", -1, 180},
        {Unary::Atan, "ATAN(1)", 1, 45},
        {Unary::Asin, "ASIN(2)", 2, 0},
        {Unary::Ln, "LN(100)", 100, 4.605170185988092},
        {Unary::Ln, "LN(EXP(1))", 2.718281828459045, 1},
        {Unary::Log, "LOG(100)", 100, 2},
        {Unary::Log, "LOG(0)", 0, 0},
        {Unary::Ln, "LN(-1)", -1, 0},
        {Unary::Sqrt, "SQRT(16)", 16, 4},
        {Unary::Sqrt, "SQRT(-4)", -4, 0},
        {Unary::Exp, "EXP(0)", 0, 1},
        {Unary::Exp, "EXP(1000)", 1000, 0},
        {Unary::Abs, "ABS(-2.5)", -2.5, 2.5},
        {Unary::Reverse, "REVERSE(3)", 3, -3},
        {Unary::Ceiling, "CEILING(1.2)", 1.2, 2},
        {Unary::Ceiling, "CEILING(-1.2)", -1.2, -1},
        {Unary::Floor, "FLOOR(-1.2)", -1.2, -2},
        {Unary::Floor, "FLOOR(1e20)", 1e20, 2147483647},
        {Unary::IntPart, "INTPART(-1.7)", -1.7, -1},
        {Unary::IntPart, "INTPART(2.9)", 2.9, 2},
        {Unary::Not, "NOT(0)", 0, 1},
        {Unary::Not, "NOT(0.5)", 0.5, 0},
        {Unary::Sgn, "SGN(-3)", -3, -1},
        {Unary::Sgn, "SGN(0)", 0, 0},
        {Unary::Sgn, "SGN(0.1)", 0.1, 1},
    };
    // An absolute tolerance of 1e-12 absorbs rounding in the transcendental cases, such as the
    // 16-digit LN(100). Exact cases such as the clamped FLOOR(1e20) pass within it too.
    for (const UnaryCase& c : cases)
        EXPECT_NEAR(c.expected, kernels::unaryValue(c.kind, c.x), 1e-12) << c.call;
}

TEST(MathKernels, barCountersMatchReferenceTable)
{
    const std::vector<double> cond{0, 1, 0, 0, 1, 1, 0};
    // Runs one bar-counting kernel over cond into a fresh output of the same length.
    const auto run = [&](Unary kind) {
        std::vector<double> y(cond.size());
        kernels::unary(kind, Operand::series(cond.data()), y);
        return y;
    };
    // cond is 0 1 0 0 1 1 0. Bar 0, before any hold, gives 0. Bars 1, 4 and 5 hold and give 0.
    // Bars 2 and 3 count 1 and 2 from bar 1, and bar 6 counts 1 from bar 5.
    test::expectSeries({0, 0, 1, 2, 0, 0, 1}, run(Unary::BarsLast), "BARSLAST: 0 on a bar where X holds");
    // BARSSINCE counts from the first hold at bar 1 and ignores the later holds at bars 4 and 5.
    test::expectSeries({0, 0, 1, 2, 3, 4, 5}, run(Unary::BarsSince), "BARSSINCE: bars since the first X");
    test::expectSeries({1, 2, 3, 4, 5, 6, 7}, run(Unary::BarsCount), "BARSCOUNT");

    std::vector<double> y(3);
    // A constant operand reads the same value on every bar, so a constant 1 holds from bar 0 and
    // the count runs 0, 1, 2.
    kernels::unary(Unary::BarsSince, Operand::constant(1), y);
    test::expectSeries({0, 1, 2}, y, "BARSSINCE of a number that holds from bar 0");
    kernels::unary(Unary::BarsLast, Operand::constant(0), y);
    test::expectSeries({0, 0, 0}, y, "BARSLAST of a condition that never held");
}

// One binary check: the operation, the text printed on failure, both operands and the expected
// result.
struct BinaryCase {
    Binary kind;
    const char* call;
    double a;
    double b;
    double expected;
};

TEST(MathKernels, binaryValuesMatchReferenceTable)
{
    // MOD works on truncated values: 7.9 MOD 3 gives 1, and a divisor of 0.5 counts as 0, which
    // gives 0. The result takes the sign of the dividend, so -7 MOD 3 is -1.
    const BinaryCase cases[] = {
        {Binary::Mod, "7 MOD 3", 7, 3, 1},
        {Binary::Mod, "-7 MOD 3", -7, 3, -1},
        {Binary::Mod, "7.9 MOD 3", 7.9, 3, 1},
        {Binary::Mod, "7 MOD -3 (sign of the dividend)", 7, -3, 1},
        {Binary::Mod, "7 MOD 0", 7, 0, 0},
        {Binary::Mod, "7 MOD 0.5 (truncated divisor 0)", 7, 0.5, 0},
        {Binary::Mod, "huge MOD -1", -1e30, -1, 0},
        {Binary::Pow, "POW(2,10)", 2, 10, 1024},
        {Binary::Pow, "POW(-8,1/3)", -8, 1.0 / 3, 0},
        {Binary::Pow, "POW(0,-1)", 0, -1, 0},
        {Binary::Max, "MAX(2,3)", 2, 3, 3},
        {Binary::Min, "MIN(2,3)", 2, 3, 2},
    };
    // Each case writes a one-bar output from two constants. EXPECT_EQ is exact, so an undefined
    // MOD or POW must come out as exactly 0.
    for (const BinaryCase& c : cases) {
        std::vector<double> y(1);
        kernels::binary(c.kind, Operand::constant(c.a), Operand::constant(c.b), y);
        EXPECT_EQ(c.expected, y[0]) << c.call;
    }
}

TEST(MathKernels, crossFiresOnlyWhenMovingFromBelowToAbove)
{
    const std::vector<double> a{1, 3, 1, 3, 1, 2, 3};
    std::vector<double> y(a.size());
    // A runs 1 3 1 3 1 2 3 against 2. Bars 1 and 3 go from 1 to 3 and fire. Bar 5 only reaches 2,
    // and bar 6 starts from 2, which is not below, so neither fires.
    kernels::binary(Binary::Cross, Operand::series(a.data()), Operand::constant(2), y);
    test::expectSeries({0, 1, 0, 1, 0, 0, 0}, y, "CROSS(A,2): touching 2 first is not a cross from below");
}

} // namespace
} // namespace zepora::formula
