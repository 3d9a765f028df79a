#pragma once

#include <cstdint>

namespace zepora::model {

// One open-high-low-close bar of a chart. Bars from history have Bid and Ask 0; bars opened by a tick
// have Volume 0. Volume keeps the history record's eight bytes as received; nothing reads it.
struct TChartData {
    double Bid = 0;
    double Ask = 0;
    std::int32_t Time = 0; // bar start, seconds since 1970-01-01 on the data's (server) clock
    double Open = 0;
    double Low = 0;
    double High = 0;
    double Close = 0;
    double Volume = 0;
};

} // namespace zepora::model
