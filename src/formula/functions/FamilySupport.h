#pragma once

#include "formula/functions/Operand.h"
#include "formula/runtime/TFuncImpl.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zepora::formula {
class TGS;
class Tbian;
}

// What every family needs from the engine: argument texts, the error texts that name an argument,
// and copies of argument series (a function may write its result over its own argument).
namespace zepora::formula::functions {

// The k-th argument text, empty when the call has fewer.
const std::string& argText(const TArgs& args, std::size_t k);

// Sets the engine's error text (UTF-8 literal converted to GBK, appended to the GBK prefix) and
// returns false so families can `return failWith(...)`.
bool failWith(TGS& engine, const std::string& gbkPrefix, std::string_view utf8Message);
// ⟨arg⟩ + "未定义!"
bool failUndefined(TGS& engine, const std::string& arg);

// A numeric argument; false when the text has no numeric value.
bool numberArg(TGS& engine, const std::string& text, double& value);

// A mixed argument copied out of the engine for `bars` bars; false when neither series nor number.
class MixedArg {
public:
    bool read(TGS& engine, const std::string& text, int bars);
    Operand operand() const;

private:
    std::vector<double> m_values;
    double m_number = 0.0;
    bool m_series = false;
};

// The first `bars` values of a series (bars beyond its count read what the block holds).
std::vector<double> copySeries(const Tbian& series, int bars);

// F(X,N) of the window and statistics functions: N is examined before X (⟨arg⟩ + "未定义!" for the
// first that fails), X is copied out for its count.
bool readSeriesAndN(TGS& engine, const TArgs& args, std::vector<double>& x, double& n);

// The entry of a {name, ...} table for a function name, or null.
template <typename Entry, std::size_t N>
const Entry* findByName(const Entry (&table)[N], const std::string& name)
{
    for (const Entry& entry : table)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// The result series for `target` with `bars` values, as a span to write into.
std::span<double> outputSpan(TGS& engine, const std::string& target, int bars);

} // namespace zepora::formula::functions
