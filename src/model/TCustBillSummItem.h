#pragma once

#include "serial/TLumCollection.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// The open positions of one symbol and side, summed.
class TCustBillSummItem : public serial::TLumCollectionItem {
public:
    std::string Symbol;
    std::int32_t itype = 0;
    std::string CustId;
    std::int32_t Qty = 0;
    std::int32_t Amount = 0;
    double OpenPrice = 0;
    double ClosePrice = 0;
    double MTMpl = 0;

    ZEPORA_RECORD();
};

} // namespace zepora::model
