#pragma once

#include "formula/runtime/TOperand.h"
#include "formula/runtime/Tbian.h"

#include <string_view>
#include <vector>

namespace zepora::formula {

// Operator code lines that follow one another are computed together, a strip of bars at a time: the
// series they hand to one another then stay in the processor's cache instead of every line streaming
// every bar through memory. An operator reads and writes only the bar it is on, so a line sees, bar
// for bar, what it would have seen had each line run over all bars in turn.
class OperatorBatch {
public:
    enum class Op { Add, Sub, Mul, Div, Greater, GreaterEqual, Less, LessEqual, Equal, And, Or, Power };

    // The operator a code line's text names ("+", ">=", "&"...); false for anything else.
    static bool parse(std::string_view text, Op& op);

    // The target's storage must hold `bars` values when run() is called; operands are read then.
    void add(Op op, const TOperand& a, const TOperand& b, Tbian& target, int bars);
    // Computes every line added since the last run, in order, and forgets them.
    void run();
    bool empty() const { return m_lines.empty(); }
    void clear() { m_lines.clear(); }

private:
    struct Line {
        Op op;
        TOperand a;
        TOperand b;
        Tbian* target;
        int bars;
    };
    static void evaluate(const Line& line, int from, int to);

    std::vector<Line> m_lines;
};

} // namespace zepora::formula
