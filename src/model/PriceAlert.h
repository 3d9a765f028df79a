#pragma once

#include <cstdint>
#include <string>

namespace zepora::model {

enum class AlertSide : std::uint8_t { Bid, Ask };
enum class AlertCondition : std::uint8_t { RisesTo, FallsTo, Crosses };
enum class AlertState : std::uint8_t { Active, Triggered, Expired, Off };

// One price alert of the user. Times are seconds since 1970 (UTC), 0 = none. The symbol is the product's
// symbol as the feed sends it (8-bit text); the note is the user's own UTF-8 text and never crosses the wire.
// An alert with a formula is a formula alert: it watches the formula's last value over Period-minute
// bars instead of a price.
struct PriceAlert {
    std::int64_t Id = 0;
    std::string Symbol;
    AlertSide Side = AlertSide::Bid;
    AlertCondition Condition = AlertCondition::RisesTo;
    double Price = 0;
    std::string Note;
    std::int32_t RepeatMinutes = 0; // 0 = fires once
    std::int64_t Expiry = 0;
    AlertState State = AlertState::Active;
    std::int64_t Created = 0;
    std::int64_t LastFired = 0;
    bool Sound = false;

    std::string Formula;
    std::int32_t Period = 0;
    bool EveryTick = false;

    bool IsFormula() const { return !Formula.empty(); }
    bool operator==(const PriceAlert&) const = default;
};

// Names used in files and on the command line ("bid", "above", "active", ...); false on an unknown name.
const char* SideName(AlertSide side);
const char* ConditionName(AlertCondition condition);
const char* StateName(AlertState state);
bool ParseSide(std::string_view name, AlertSide& side);
bool ParseCondition(std::string_view name, AlertCondition& condition);
bool ParseState(std::string_view name, AlertState& state);

} // namespace zepora::model
