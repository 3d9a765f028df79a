/*
 * Declares the fund-movement record that TCustFunds holds, built on TCollectionItemEx rather than
 * the TLumCollectionItem base of the bill and history records; its 22 members match, one for one,
 * the fields registered in its .cpp.
 */
#pragma once

#include "serial/TCollectionEx.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// One fund movement of the account.
class TCustFundItem : public serial::TCollectionItemEx {
public:
    std::int32_t FID = 0;
    std::string CUSTID;
    std::string BILLID;
    std::string SYMBOL;
    std::int32_t ITYPE = 0;
    std::int32_t QTY = 0;
    double OPENPRICE = 0;
    double CLOSEPRICE = 0;
    double DTOPEN = 0;  // date-time
    double DTCLOSE = 0;  // date-time
    std::string STYPE;
    std::string FUNDTYPE;
    std::string BILLTYPE;
    std::string DES;
    double BEFAMOUNT = 0;
    double AMOUNT = 0;
    double LASTAMOUNT = 0;
    double DTLOG = 0;  // date-time
    std::int32_t AUTODO = 0;
    std::int32_t ACTIVE = 0;
    std::string CustName;
    std::string CompId;

    ZEPORA_RECORD();
};

} // namespace zepora::model
