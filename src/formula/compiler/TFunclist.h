#pragma once

#include "formula/runtime/TFuncImpl.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zepora::formula {

// The engine's function table: names in registration order (stored lower-case), a parallel list of data
// strings and the implementation slots. A name registered without an implementation is reserved: the
// compiler refuses it as a function name.
class TFunclist {
public:
    static constexpr int kSlotCount = 400;
    static constexpr int kNameLimit = 396;

    struct Slot {
        TFuncImpl impl = nullptr;
        TGS* owner = nullptr;
    };

    // The sink receives the texts the table shows (a duplicate registration), GBK bytes.
    explicit TFunclist(std::function<void(const std::string&)> sink = {});

    void SetMessageSink(std::function<void(const std::string&)> sink) { m_sink = std::move(sink); }

    // Adds a name (lower-cased) with its implementation and owning engine. Nothing is added once
    // kNameLimit names are registered; a name already present is not added again and the duplicate is
    // shown. Returns whether the name was added.
    bool Add(std::string_view name, TFuncImpl impl = nullptr, TGS* owner = nullptr, std::string data = {});

    // Replaces the implementation of a registered name; false when the name is not registered.
    bool SetImplementation(std::string_view name, TFuncImpl impl, TGS* owner);

    // The slot of a name (looked up lower-cased), or nullptr when the name is not registered.
    const Slot* Find(std::string_view name) const;
    // True when the name is registered with an implementation.
    bool HasImplementation(std::string_view name) const;
    int IndexOf(std::string_view name) const;

    const std::vector<std::string>& Names() const { return m_names; }
    const std::vector<std::string>& DataStrings() const { return m_data; }
    int Count() const { return static_cast<int>(m_names.size()); }

private:
    std::function<void(const std::string&)> m_sink;
    std::vector<std::string> m_names;
    std::vector<std::string> m_data;
    std::array<Slot, kSlotCount> m_slots{};
};

// The 33 names the runtime supplies as variables, in registration order, as written by the design.
const std::vector<std::string>& ReservedNames();

// Registers the reserved names (without implementations) in a table, in their order.
void RegisterReservedNames(TFunclist& table);

} // namespace zepora::formula
