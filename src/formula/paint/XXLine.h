#pragma once

#include <cstdint>
#include <string>

namespace zepora::formula::paint {

// A line object of the chart's drawing tools; fields in their stored order.
struct XXLine {
    // A point the object does not use (the drawing tools set two of the three).
    static constexpr std::int32_t kUnusedBar = -1;
    static constexpr float kUnusedValue = -10000000.0f;

    std::int32_t kind = 20; // 2 trend, 7 arc, 10/11 levels, 19 speed lines, 20 Gann angles, 21 rectangle,
                            // 22/23 icons, 24 text; others straight lines through the anchors
    std::string name;
    std::uint32_t colour = 0xFFFFFF;
    std::int32_t pointCount = 0;
    std::uint8_t penStyle = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    std::int32_t penWidth = 1;
    std::int32_t fontSize = 9;
    std::string text;
    std::int32_t bar1 = 0;
    std::int32_t bar2 = 0;
    std::int32_t bar3 = kUnusedBar;
    float value1 = 0;
    float value2 = 0;
    float value3 = kUnusedValue;
    bool locked = false; // neither moved nor deleted one by one

    bool HasPoint3() const { return bar3 != kUnusedBar || value3 != kUnusedValue; }
};

} // namespace zepora::formula::paint
