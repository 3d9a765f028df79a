/*
 * Passes each tick first to the list's base handling, then to OnTick.
 */
#include "model/TTickUpdateObserver.h"

namespace zepora::model {

const serial::RecordType& TTickUpdateObserverItem::staticRecordType()
{
    static const serial::RecordType t =
        serial::RecordType::make<TTickUpdateObserverItem>("TTickUpdateObserverItem", {});
    return t;
}

void TTickUpdateObserver::UpdateTick(const TTickRec& tick, bool& changed)
{
    TLumCollection::UpdateTick(tick, changed);
    if (!OnTick) return;
    // The handler runs while this list's lock is held.
    Guard g(*this);
    OnTick(*this, tick);
}

} // namespace zepora::model
