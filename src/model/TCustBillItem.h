#pragma once

#include "serial/TLumCollection.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// One bill of the account: an open position, a pending order, or a request the client sends.
class TCustBillItem : public serial::TLumCollectionItem {
public:
    std::int32_t FId = 0;
    std::string BillId;
    std::string CustId;
    std::string Symbol;
    std::int32_t itype = 0;
    std::string stype;
    std::int32_t Qty = 0;
    std::int32_t CloseQty = 0;
    double dUnit = 0;
    std::int32_t UnitSize = 0;
    std::int32_t Amount = 0;
    std::int32_t CloseAmount = 0;
    double OpenPrice = 0;
    double Stop = 0;
    double Limit = 0;
    double ClosePrice = 0;
    std::int32_t pips = 0;
    double Comm = 0;
    double Prms = 0;
    double MTMpl = 0;
    std::int32_t Leverage = 0;
    double usedMrg = 0;
    double Price = 0;
    double dtOpen = 0;  // date-time
    std::int32_t StopMPips = 0;
    std::string AlertAlias;
    std::string AlertEmail;
    double ReOpenDt = 0;  // date-time
    double validDt = 0;  // date-time
    std::string RefBillId;
    std::int32_t State = 0;
    std::int32_t reserved_1 = 0;
    std::int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;
    std::string Checksum;
    std::string CustName;
    std::string CompId;

    // Run-time only: US-dollar value of one pip of the open amount.
    double PipValue = 0;

    ZEPORA_RECORD();
};

} // namespace zepora::model
