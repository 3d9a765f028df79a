#pragma once

#include <cstdint>
#include <string>

namespace zepora::formula::paint {

// A line object of the chart's drawing tools; fields in their stored order.
struct XXLine {
    std::int32_t kind = 20; // 20 line, 21 rectangle, 22/23 icons, 24 text, others fans/levels/arcs
    std::string name;
    std::uint32_t colour = 0xFFFFFF;
    std::int32_t pointCount = 0;
    std::uint8_t penStyle = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    std::int32_t penWidth = 1;
    std::int32_t fontSize = 9;
    std::string text;
    std::int32_t bar1 = 0;
    std::int32_t bar2 = 0;
    std::int32_t bar3 = 0;
    float value1 = 0;
    float value2 = 0;
    float value3 = 0;
};

} // namespace zepora::formula::paint
