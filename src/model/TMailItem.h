/*
 * Declares one server mail or broadcast as a collection item with thirteen fields, which
 * TMailItem.cpp maps by name for the serializer.
 */
#pragma once

#include "serial/TCollectionEx.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// A server mail or broadcast.
class TMailItem : public serial::TCollectionItemEx {
public:
    std::int32_t FId = 0;
    double dt = 0;  // date-time
    std::string mailfrom;
    std::string mailto;
    std::string subject;
    std::string content;
    double dtStart = 0;  // date-time
    double dtEnd = 0;  // date-time
    std::int32_t cType = 0;
    std::string remark;
    std::int32_t itype = 0;
    std::int32_t sendok = 0;
    std::int32_t state = 0;

    ZEPORA_RECORD();
};

} // namespace zepora::model
