#pragma once

#include "formula/runtime/TFuncImpl.h"

// The library's families, one implementation each, branching on the function name. The engine's
// registration table (runtime/FunctionTable.cpp) maps every library name to one of these.
namespace zepora::formula::functions {

// MA EMA EXPMA DMA WMA XMA FORECAST SLOPE SUM REF HHV LLV HHVBARS LLVBARS COUNT SUMBARS FILTER BACKSET
bool WindowFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args);
// STD STDP VAR VARP DEVSQ AVEDEV
bool StatisticsFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args);
// ABS SQRT SIN COS TAN ASIN ACOS ATAN EXP LOG LN REVERSE CEILING FLOOR INTPART NOT SGN
// BARSCOUNT BARSLAST BARSSINCE
bool MathFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args);
// MAX MIN POW MOD CROSS
bool TwoArgFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args);
// IF BETWEEN BARSLASTCOUNT UPNDAY DOWNNDAY NDAY EXIST EVERY LAST SMA
bool ConditionFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args);
// INPUT CONST REFDATE DYNAINFO FINANCE RGB
bool ConstantFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args);
// PLOYLINE STICKLINE DRAWKLINE DRAWICON DRAWTEXT PARTLINE COLORSTICK VOLSTICK TWR BTX
bool DrawingFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args);
// WINNER COST PEAK TROUGH (fail with a message) and RANGE (does nothing)
bool UnsupportedFamily(TGS& engine, const std::string& target, const std::string& fname, const TArgs& args);

} // namespace zepora::formula::functions
