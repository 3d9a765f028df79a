#pragma once

#include "model/TTickRec.h"
#include "serial/TLumCollection.h"

#include <functional>

namespace zepora::model {

// The observer adapter holds no records; this is its nominal item class.
class TTickUpdateObserverItem : public serial::TLumCollectionItem {
public:
    ZEPORA_RECORD();
};

// Lets a window observe ticks: every tick the store passes on is handed to OnTick under this list's lock.
class TTickUpdateObserver : public serial::TLumCollectionOf<TTickUpdateObserverItem> {
public:
    using TickHandler = std::function<void(TTickUpdateObserver& sender, const TTickRec& tick)>;
    TickHandler OnTick;

    void UpdateTick(const TTickRec& tick, bool& changed) override;
    std::string ClassName() const override { return "TTickUpdateObserver"; }
};

} // namespace zepora::model
