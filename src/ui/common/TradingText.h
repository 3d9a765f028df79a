#pragma once

#include <QString>

#include <cstdint>

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::ui {

// A text of the connection-state and chart-trading features through the language table (section
// "ChartTrading"), with its built-in Chinese when there is no table.
QString TradingText(serial::TSYSResources* resources, const char* key, const char* chinese);
// hh:mm:ss of an epoch time in milliseconds (local time); "--:--:--" for 0.
QString ClockText(std::int64_t epochMs);

} // namespace zepora::ui
