#pragma once

#include "serial/TCollectionEx.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// A named system setting pushed by the server; only State 1 is in force.
class TSYSParamItem : public serial::TCollectionItemEx {
public:
    std::string ParamId;
    std::string ParamValue;
    std::int32_t State = 0;

    ZEPORA_RECORD();
};

} // namespace zepora::model
