#pragma once

#include "serial/TLumCollection.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// The query that fetches bills or history of an account.
class TCustBill_Query : public serial::TLumCollectionItem {
public:
    std::string CustId;
    std::string CompId;
    std::int32_t CustiType = 0;
    std::int32_t BillState = 0;
    std::string Symbol;
    std::int32_t subCust = 0;
    double dtStart = 0;  // date-time
    double dtEnd = 0;  // date-time

    ZEPORA_RECORD();
};

} // namespace zepora::model
