#pragma once

#include "formula/functions/Operand.h"
#include "formula/runtime/TFuncImpl.h"
#include "formula/runtime/TOperand.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zepora::formula {
class TGS;
class Tbian;
}

// What every family needs from the engine: argument texts, the error texts that name an argument,
// argument series read in place, and the result series.
namespace zepora::formula::functions {

// The k-th argument text, empty when the call has fewer.
const std::string& argText(const TArgs& args, std::size_t k);

// Sets the engine's error text (GBK prefix + UTF-8 message converted to GBK) and returns false, so
// families can `return failWith(...)`.
bool failWith(TGS& engine, const std::string& gbkPrefix, std::string_view utf8Message);
// ⟨arg⟩ + "未定义!"
bool failUndefined(TGS& engine, const std::string& arg);

// A numeric argument; false when the text has no numeric value.
bool numberArg(TGS& engine, const std::string& text, double& value);

// A series argument, read in place. Once the result series exists, protectFrom copies the values
// if the result is this very series (‘C:=MA(C,5)’), since the function would otherwise read what it
// has just written.
class SeriesArg {
public:
    bool resolve(TGS& engine, const std::string& text);
    int count() const;
    void protectFrom(const Tbian& output, int bars);
    // The first `bars` values (bars beyond the count read what the block holds).
    std::span<const double> values(int bars) const;

private:
    const Tbian* m_series = nullptr;
    std::vector<double> m_copy;
};

// A mixed argument (series or number), read in place; protectFrom as for SeriesArg.
class MixedArg {
public:
    bool read(TGS& engine, const std::string& text);
    void protectFrom(const Tbian& output, int bars);
    Operand operand() const;

private:
    TOperand m_source;
    std::vector<double> m_copy;
};

// F(X,N) of the window and statistics functions: N is examined before X (⟨arg⟩ + "未定义!" for the
// first that fails).
bool readSeriesAndN(TGS& engine, const TArgs& args, SeriesArg& x, double& n);

// The entry of a {name, ...} table for a function name, or null.
template <typename Entry, std::size_t N>
const Entry* findByName(const Entry (&table)[N], const std::string& name)
{
    for (const Entry& entry : table)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// The result series for `target` with `bars` values (created after the arguments were examined).
Tbian& output(TGS& engine, const std::string& target, int bars);
// Its first `bars` values to write into.
std::span<double> valuesOf(Tbian& series, int bars);

} // namespace zepora::formula::functions
