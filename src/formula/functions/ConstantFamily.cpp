/*
 * Evaluates the functions whose result is one stored text, not a series: INPUT, CONST, REFDATE,
 * DYNAINFO, FINANCE and RGB each register a constant under the target name through AddConstant,
 * and INPUT also registers a parameter. Numbers are formatted with std::to_chars, so the text does
 * not depend on the process locale. Some paths return true yet store nothing, namely an empty
 * series or a date that is not found. DYNAINFO and FINANCE return false without setting any error
 * text.
 */
#include "formula/functions/FamilySupport.h"
#include "formula/functions/Registry.h"
#include "formula/runtime/TGS.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace zepora::formula::functions {

namespace {

using Args = const TArgs&;

// "%.3f" and "%7.3f" independent of the process locale (the GUI sets one).
std::string fixed3(double v, std::size_t width = 0)
{
    // Large enough for any double in fixed notation with three decimals, whose integer part can
    // run past 300 digits.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    std::string text(buf, res.ptr);
    // Left-padded to the width: 2.5 gives "2.500", or "  2.500" with width 7.
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// "%.02X" of a 32-bit integer: at least two upper-case digits, negatives as their two's complement.
std::string hex2(double v)
{
    char buf[16];
    // The conversion to 32 bits wraps negatives: -1 becomes FFFFFFFF, while 10 becomes "a", then
    // "A", then "0A".
    const auto bits = static_cast<std::uint32_t>(truncToInt(v));
    const auto res = std::to_chars(buf, buf + sizeof buf, bits, 16);
    std::string text(buf, res.ptr);
    for (char& c : text)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return text.size() < 2 ? std::string(2 - text.size(), '0') + text : text;
}

// A decimal integer with an optional sign, in 32-bit range.
bool parseInteger(const std::string& text, int& value)
{
    const char* first = text.data();
    const char* end = text.data() + text.size();
    // from_chars does not accept '+', so it is skipped here; "+7" gives 7. Text after the digits
    // fails because ptr must reach the end, and a value outside int fails on ec.
    if (first != end && *first == '+')
        ++first;
    const auto res = std::from_chars(first, end, value);
    return res.ec == std::errc() && res.ptr == end && first != end;
}

bool input(TGS& engine, const std::string& target, Args args)
{
    int v[4] = {};
    // All four arguments must be integers before anything is stored, and the first bad one is
    // quoted in the error.
    for (std::size_t k = 0; k < 4; ++k)
        if (!parseInteger(argText(args, k), v[k]))
            return failWith(engine, "'" + argText(args, k), "' is not a valid integer value");
    // The fourth argument's text becomes the constant.
    engine.AddConstant(target, argText(args, 3));
    engine.AddParam(target, v[0], v[1], v[2], v[3]); // all 51 slots taken: the constant still holds
    return true;
}

bool constOf(TGS& engine, const std::string& target, Args args)
{
    const Tbian* x = engine.ResolveSeries(argText(args, 0));
    if (!x)
        return failUndefined(engine, argText(args, 0));
    // A series without bars has no last value; nothing is stored.
    if (x->count() > 0)
        engine.AddConstant(target, fixed3((*x)[x->count() - 1]));
    return true;
}

bool refDate(TGS& engine, const std::string& target, Args args)
{
    const Tbian* dates = engine.FindSeries("date");
    if (!dates)
        return failWith(engine, {}, "没有Date原始数据,不能使用:REFDATE!");
    const Tbian* x = engine.ResolveSeries(argText(args, 0));
    if (!x)
        return failUndefined(engine, argText(args, 0));
    double d = 0.0;
    if (!numberArg(engine, argText(args, 1), d))
        return failUndefined(engine, argText(args, 1));
    // The argument is offset by 19000000 and compared exactly with each stored date value. Only
    // the first matching bar is used, and if no bar matches, nothing is stored but true is still
    // returned.
    const double wanted = d + 19000000.0;
    for (int i = 0; i < dates->count(); ++i) {
        if ((*dates)[i] == wanted) {
            engine.AddConstant(target, fixed3((*x)[i]));
            break;
        }
    }
    return true;
}

bool attachedValue(TGS& engine, const std::string& target, const std::string& fname, Args args)
{
    const bool dyna = fname == "dynainfo";
    // Missing data fails with no error text, so the caller sees only false.
    if (dyna ? !engine.HasDynaInfo() : !engine.HasFinance())
        return false;
    double nv = 0.0;
    if (!numberArg(engine, argText(args, 0), nv))
        return false;
    const int n = truncToInt(nv);
    float value = 0.0f;
    // Only indices 1..64 are read; anything else, or a failed lookup, returns false.
    if (n < 1 || n > 64 || !(dyna ? engine.DynaInfoValue(n, value) : engine.FinanceValue(n, value)))
        return false;
    engine.AddConstant(target, fixed3(value, 7));
    return true;
}

bool rgb(TGS& engine, const std::string& target, Args args)
{
    double c[3] = {};
    for (std::size_t k = 0; k < 3; ++k)
        if (!numberArg(engine, argText(args, k), c[k]))
            return failUndefined(engine, argText(args, k));
    // The channels are written in reverse, blue then green then red: RGB(255,0,16) gives
    // "COLOR1000FF". A channel above 255 gives more than two digits.
    engine.AddConstant(target, "COLOR" + hex2(c[2]) + hex2(c[1]) + hex2(c[0]));
    return true;
}

} // namespace

bool ConstantFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args)
{
    if (fname == "input")
        return input(engine, target, args);
    if (fname == "const")
        return constOf(engine, target, args);
    if (fname == "refdate")
        return refDate(engine, target, args);
    if (fname == "dynainfo" || fname == "finance")
        return attachedValue(engine, target, fname, args);
    if (fname == "rgb")
        return rgb(engine, target, args);
    // Names outside this family return false.
    return false;
}

} // namespace zepora::formula::functions
