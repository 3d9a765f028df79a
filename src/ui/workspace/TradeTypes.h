#pragma once

namespace zepora::ui {

// The side an order dialog opens with.
enum class TTradeType { ttSell, ttBuy, ttAll };
// Which level a stop/limit request is about.
enum class TTradePendType { tpStop, tpLimit };

} // namespace zepora::ui
