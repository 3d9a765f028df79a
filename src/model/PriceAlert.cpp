/*
 * Maps the alert enums to and from their lowercase names through three tables, each indexed by the
 * enum's value.
 */
#include "model/PriceAlert.h"

#include <array>
#include <string_view>

namespace zepora::model {
namespace {

constexpr std::array<const char*, 2> kSides = {"bid", "ask"};
constexpr std::array<const char*, 3> kConditions = {"above", "below", "cross"};
constexpr std::array<const char*, 4> kStates = {"active", "triggered", "expired", "off"};

template <typename E, std::size_t N>
bool parseName(const std::array<const char*, N>& names, std::string_view name, E& out)
{
    // The table position becomes the enum value, so each table's order must match its enum's;
    // matching is exact and case-sensitive.
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

} // namespace

// The value indexes the table directly, so it must be one of the enum's named values.
const char* SideName(AlertSide side) { return kSides[static_cast<std::size_t>(side)]; }
const char* ConditionName(AlertCondition condition) { return kConditions[static_cast<std::size_t>(condition)]; }
const char* StateName(AlertState state) { return kStates[static_cast<std::size_t>(state)]; }
bool ParseSide(std::string_view name, AlertSide& side) { return parseName(kSides, name, side); }
bool ParseCondition(std::string_view name, AlertCondition& condition) { return parseName(kConditions, name, condition); }
bool ParseState(std::string_view name, AlertState& state) { return parseName(kStates, name, state); }

} // namespace zepora::model
