#pragma once

#include "serial/TLumCollection.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// A dealer company's settings for one symbol: whether its customers may trade it, commission and premium.
class TCompParamItem : public serial::TLumCollectionItem {
public:
    std::string CompId;
    std::string Symbol;
    std::int32_t CanTrade = 0;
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

    ZEPORA_RECORD();
};

} // namespace zepora::model
