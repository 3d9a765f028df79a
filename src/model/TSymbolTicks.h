#pragma once

#include "model/TTickRec.h"
#include "serial/TCollectionEx.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace zepora::model {

// One registered symbol of the tick store with its recent ticks.
class TSymbolTicks : public serial::TCollectionItemEx {
public:
    std::string Symbol;
    std::string DSymbol;
    std::int32_t Pips = 0;
    double dUnit = 0;
    std::int32_t Digit = 0;

    std::int32_t MaxTicks = 30; // run-time: longest history; 0 or less = unlimited

    // Appends a copy of the tick, dropping the oldest beyond MaxTicks; under the item's lock.
    void StoreTick(const TTickRec& tick);
    // Copies the newest tick; false when there is none.
    bool LastTick(TTickRec& tick) const;
    // A copy of the history, oldest first.
    std::vector<TTickRec> History() const;

private:
    mutable std::recursive_mutex m_historyLock;
    std::deque<TTickRec> m_history;

public:
    ZEPORA_RECORD();
};

} // namespace zepora::model
