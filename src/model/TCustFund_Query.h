#pragma once

#include "serial/TCollectionEx.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// The query that fetches fund records.
class TCustFund_Query : public serial::TCollectionItemEx {
public:
    std::string CustId;
    std::string CompId;
    std::int32_t CustiType = 0;
    std::string stype;
    std::int32_t SubCust = 0;
    double dtStart = 0;  // date-time
    double dtEnd = 0;  // date-time
    std::int32_t ProState = 0;

    ZEPORA_RECORD();
};

} // namespace zepora::model
