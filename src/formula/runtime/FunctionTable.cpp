/*
 * Registers the formula language's built-in functions, each name bound to the family
 * implementation that evaluates it. kLibrary fixes the names, their order and their
 * implementations; RegisterLibraryFunctions walks it from first to last, so the formula table
 * holds the functions in the order the editor lists them.
 */
#include "formula/compiler/TFunclist.h"
#include "formula/functions/Registry.h"
#include "formula/runtime/TGSShared.h"

namespace zepora::formula {

namespace {

// Names are lower case, so lookups through the table are against lower-case names.
struct Entry {
    const char* name;
    TFuncImpl impl;
};

using namespace functions;

// The library in registration order; the formula editor lists the names in this order.
constexpr Entry kLibrary[] = {
    {"barslastcount", ConditionFamily}, {"rgb", ConstantFamily},        {"exist", ConditionFamily},
    {"downnday", ConditionFamily},      {"upnday", ConditionFamily},    {"nday", ConditionFamily},
    {"every", ConditionFamily},         {"const", ConstantFamily},      {"refdate", ConstantFamily},
    {"finance", ConstantFamily},        {"dynainfo", ConstantFamily},   {"ema", WindowFamily},
    {"wma", WindowFamily},              {"xma", WindowFamily},          {"expma", WindowFamily},
    {"hhv", WindowFamily},              {"llv", WindowFamily},          {"ma", WindowFamily},
    {"sma", ConditionFamily},           {"dma", WindowFamily},          {"ref", WindowFamily},
    {"if", ConditionFamily},            {"var", StatisticsFamily},      {"varp", StatisticsFamily},
    {"std", StatisticsFamily},          {"stdp", StatisticsFamily},     {"devsq", StatisticsFamily},
    {"avedev", StatisticsFamily},       {"max", TwoArgFamily},          {"min", TwoArgFamily},
    {"sum", WindowFamily},              {"pow", TwoArgFamily},          {"mod", TwoArgFamily},
    {"cross", TwoArgFamily},            {"sin", MathFamily},            {"abs", MathFamily},
    {"cos", MathFamily},                {"sqrt", MathFamily},           {"log", MathFamily},
    {"tan", MathFamily},                {"exp", MathFamily},            {"reverse", MathFamily},
    {"acos", MathFamily},               {"sgn", MathFamily},            {"ln", MathFamily},
    {"not", MathFamily},                {"atan", MathFamily},           {"asin", MathFamily},
    {"ployline", DrawingFamily},        {"stickline", DrawingFamily},   {"drawkline", DrawingFamily},
    {"drawicon", DrawingFamily},        {"drawtext", DrawingFamily},    {"partline", DrawingFamily},
    {"colorstick", DrawingFamily},      {"volstick", DrawingFamily},    {"twr", DrawingFamily},
    {"btx", DrawingFamily},             {"backset", WindowFamily},      {"barscount", MathFamily},
    {"barslast", MathFamily},           {"barssince", MathFamily},      {"count", WindowFamily},
    {"hhvbars", WindowFamily},          {"llvbars", WindowFamily},      {"filter", WindowFamily},
    {"sumbars", WindowFamily},          {"range", UnsupportedFamily},   {"ceiling", MathFamily},
    {"floor", MathFamily},              {"intpart", MathFamily},        {"between", ConditionFamily},
    {"last", ConditionFamily},          {"input", ConstantFamily},      {"forecast", WindowFamily},
    {"slope", WindowFamily},            {"winner", UnsupportedFamily},  {"cost", UnsupportedFamily},
    {"peak", UnsupportedFamily},        {"trough", UnsupportedFamily},
};

// The count is checked at compile time, so adding or dropping a function without updating this
// number fails the build rather than silently changing what the editor lists.
static_assert(std::size(kLibrary) == 80);

} // namespace

void RegisterLibraryFunctions(TFunclist& table, TGS* owner)
{
    // Each function is given the same owner engine, so its implementation runs against that
    // engine; the table's own handling of a repeated name decides what a second registration of
    // one would do.
    for (const Entry& entry : kLibrary)
        table.Add(entry.name, entry.impl, owner);
}

} // namespace zepora::formula
