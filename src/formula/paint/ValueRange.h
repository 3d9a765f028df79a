#pragma once

#include "formula/paint/PaneLayout.h"

#include <string>
#include <vector>

namespace zepora::formula {
class TGS;
class Tbian;
} // namespace zepora::formula

namespace zepora::formula::paint {

// Values of −10000000.0 are gaps: they are neither drawn nor scaled by.
constexpr double kGap = -10000000.0;

// One drawing-list text split into kind, arguments and style: "kind=a1,a2::style".
struct TDrawEntry {
    std::string kind; // lower case
    std::vector<std::string> args;
    std::string style;
};
TDrawEntry parseEntry(const std::string& text);

// The values of the plot area of one paint.
struct TValueRange {
    double max = 0;
    double min = 0;
    double E = 0; // pixels per unit
    int y(double v, const TPaneLayout& l) const;
};

// The drawing-list entries the price bars add in front when they are drawn.
constexpr const char* kPriceBarsEntry = "drawkline=high,low,open,close";

struct TRangeInput {
    bool priceBars = false;      // "open", "close", "high", "low" take part
    bool master = false;
    bool intraday = false;
    bool fsAll = false;
    double previousClose = kGap; // kGap when not set
};

// The value range over the visible bars of the series the entries draw. Arguments that do not resolve
// are left out; unresolved drawicon/drawtext prices are reported through the engine's message sink.
TValueRange computeRange(TGS& engine, const std::vector<TDrawEntry>& entries, const TPaneLayout& layout,
                         const TRangeInput& input);

// The series an entry is scaled by (its value arguments, by kind).
std::vector<std::string> scaledArguments(const TDrawEntry& entry);

// The number format of the value axis and the legend.
struct TAxisFormat {
    std::string format;     // the printf format it stands for ("%7.2f")
    int width = 0;
    int decimals = 2;
    double multiplier = 1;  // values are shown divided by it
    std::string text(double value) const;
};
TAxisFormat axisFormat(double max, int decimals);

// The "×" box text for a multiplier above 1 (UTF-8).
std::string multiplierText(double multiplier);

} // namespace zepora::formula::paint
