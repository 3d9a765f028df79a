/*
 * Keeps each symbol's recent ticks in a deque guarded by the item's own lock, so the feed can
 * store ticks while readers copy them out.
 */
#include "model/TSymbolTicks.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TSymbolTicks::staticRecordType()
{
    static const RecordType t = RecordType::make<TSymbolTicks>("TSymbolTicks", {
        field("Symbol", &TSymbolTicks::Symbol),
        field("DSymbol", &TSymbolTicks::DSymbol),
        field("Pips", &TSymbolTicks::Pips),
        field("dUnit", &TSymbolTicks::dUnit),
        field("Digit", &TSymbolTicks::Digit),
    });
    return t;
}

void TSymbolTicks::StoreTick(const TTickRec& tick)
{
    std::lock_guard guard(m_historyLock);
    m_history.push_back(tick);
    // Only one tick is dropped per call. With MaxTicks set to 30, the 31st tick removes the oldest
    // one.
    if (MaxTicks > 0 && m_history.size() > static_cast<std::size_t>(MaxTicks)) m_history.pop_front();
}

bool TSymbolTicks::LastTick(TTickRec& tick) const
{
    std::lock_guard guard(m_historyLock);
    if (m_history.empty()) return false;
    tick = m_history.back();
    return true;
}

std::vector<TTickRec> TSymbolTicks::History() const
{
    std::lock_guard guard(m_historyLock);
    // The copy is made under the lock, so callers get a consistent snapshot that later ticks
    // cannot change.
    return {m_history.begin(), m_history.end()};
}

} // namespace zepora::model
