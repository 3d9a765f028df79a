#pragma once

#include "formula/runtime/Tbian.h"

namespace zepora::formula {

// A "mixed" value: a series read bar by bar, or one number for every bar. A text with a leading "-"
// that names a series reads the negated series.
struct TOperand {
    const Tbian* series = nullptr;
    double number = 0.0;
    double sign = 1.0;

    bool isSeries() const { return series != nullptr; }
    // i must lie within the series' storage (the engine keeps it at least as long as its bars).
    double at(int i) const { return series ? sign * (*series)[i] : number; }
};

} // namespace zepora::formula
