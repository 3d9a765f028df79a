#pragma once

#include "serial/TLumCollection.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// A tradable product as the dealer configures it, with its live prices and conversion factors.
class TProductItem : public serial::TLumCollectionItem {
public:
    std::string Symbol;
    std::string sName;
    std::int32_t Seq = 0;
    std::int32_t Digit = 0;
    double dUnit = 0;
    std::string Currency;
    std::string DesCurency;
    std::string CurrRefSymbol;
    std::string RefSymbol;
    std::int32_t itype = 0;
    std::int32_t CurrImgIdx = 0;
    std::int32_t DesImgIdx = 0;
    std::int32_t DAmount = 0;
    std::string DSymbol;
    std::int32_t State = 0;
    std::int32_t bCanOpen = 0;
    std::int32_t bCanClose = 0;
    std::int32_t Pips = 0;
    std::int32_t StopPips = 0;
    std::int32_t LimitPips = 0;
    std::int32_t HangPips = 0;
    double Bid = 0;
    double Ask = 0;
    double Rate = 0;
    double MRate = 0;
    std::int32_t CanTrade = 0;
    std::int32_t FMrgCal = 0;
    double FMarginInit = 0;
    double FMrgRate = 0;
    std::int32_t FProfitCal = 0;
    double FPipValue = 0;
    std::int32_t PRMCAL = 0;
    double PrmSell = 0;
    double PrmBuy = 0;
    std::int32_t FCOMMCAL = 0;
    double Comm = 0;
    double COMMCLOSE = 0;
    std::int32_t reserved_1 = 0;
    std::int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;

    // Bid when useBid, else Ask: a buy opens at Ask and closes at Bid, a sell the reverse.
    double QuotePrice(bool useBid) const { return useBid ? Bid : Ask; }
    // The nearest stop-loss (isStop) or take-profit price allowed for a position; isMinimum tells whether
    // a price must be at or above it (true) or at or below it.
    double StopLimitBound(bool isSell, bool isStop, bool& isMinimum) const;
    // The nearest price allowed for a pending stop-entry (isStopEntry) or limit-entry order.
    double PendingPriceBound(bool isSell, bool isStopEntry, bool& isMinimum) const;

    ZEPORA_RECORD();
};

} // namespace zepora::model
