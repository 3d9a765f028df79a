/*
 * Declares the closed-trade record held by TCustHistorys, on the same TLumCollectionItem base as
 * the bill records. It carries both bill IDs, quantity and unit data, open and close prices and
 * times, stop and limit levels, pips, profit and cost figures, and six reserved fields, each
 * registered under its own name.
 */
#pragma once

#include "serial/TLumCollection.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// A closed trade as the history query returns it.
class TCustHistoryItem : public serial::TLumCollectionItem {
public:
    std::int32_t FID = 0;
    std::string OPENBILLID;
    std::string CLOSEBILLID;
    std::string CUSTID;
    std::string SYMBOL;
    std::int32_t ITYPE = 0;
    std::int32_t QTY = 0;
    double DUNIT = 0;
    std::int32_t UNITSIZE = 0;
    std::int32_t AMOUNT = 0;
    double OPENPRICE = 0;
    double OPENDT = 0;  // date-time
    double CLOSEPRICE = 0;
    double CLOSEDT = 0;  // date-time
    double Stop = 0;
    double Limit = 0;
    std::int32_t PIPS = 0;
    double MTMPL = 0;
    double Comm = 0;
    double Prms = 0;
    double Netpl = 0;
    std::int32_t LEVERAGE = 0;
    std::int32_t STATE = 0;
    std::int32_t reserved_1 = 0;
    std::int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;
    std::int32_t CommSett = 0;
    std::string Checksum;
    std::string CustName;
    std::string CompId;

    ZEPORA_RECORD();
};

} // namespace zepora::model
