/*
 * Declares the per-account fund summary record that TCustFundSumms holds: a starting and an ending
 * balance around a set of Amount_ totals, the current Balance, Equity, margin and profit, and
 * three HBill fields, each registered under its member's name.
 */
#pragma once

#include "serial/TCollectionEx.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// The fund summary of one account over a period.
class TCustFundSummItem : public serial::TCollectionItemEx {
public:
    std::int32_t iCustId = 0;
    std::string CustId;
    std::string compid;
    std::string CompName;
    std::string custname;
    std::string Sale;
    double dtStart = 0;  // date-time
    double dtEnd = 0;  // date-time
    double Balance_Start = 0;
    double Amount_DP = 0;
    double Amount_WH = 0;
    double Amount_PL = 0;
    double Amount_CF = 0;
    double Amount_PF = 0;
    double Amount_FC = 0;
    double Amount_AD = 0;
    double Amount_DV = 0;
    double Balance_End = 0;
    double Balance = 0;
    double Equity = 0;
    double usedMrg = 0;
    double MTMpl = 0;
    std::int32_t HBillQty = 0;
    std::int32_t HBillAmount = 0;
    double HBillNum = 0;

    ZEPORA_RECORD();
};

} // namespace zepora::model
