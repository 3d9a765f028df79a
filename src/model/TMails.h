#pragma once

#include "model/TMailItem.h"
#include "serial/TCollectionEx.h"

namespace zepora::model {

// Server mails and broadcasts, as pushed.
class TMails : public serial::TCollectionOf<TMailItem> {
public:
    std::string ClassName() const override { return "TMails"; }
};

} // namespace zepora::model
