/*
 * Registers TProductItem's fields with the serializer and computes the price bounds that
 * stop-loss, take-profit and pending orders are checked against. Each bound starts from a live
 * price and moves by a pip count times dUnit. Stop and limit bounds start from the price a
 * position closes at: Ask for a sell, Bid for a buy. Pending-order bounds start from the price the
 * order would open at: Bid for a sell, Ask for a buy.
 */
#include "model/TProductItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TProductItem::staticRecordType()
{
    // Every field is mapped with its default kind; none is marked as a date-time.
    static const RecordType t = RecordType::make<TProductItem>("TProductItem", {
        field("Symbol", &TProductItem::Symbol),
        field("sName", &TProductItem::sName),
        field("Seq", &TProductItem::Seq),
        field("Digit", &TProductItem::Digit),
        field("dUnit", &TProductItem::dUnit),
        field("Currency", &TProductItem::Currency),
        field("DesCurency", &TProductItem::DesCurency),
        field("CurrRefSymbol", &TProductItem::CurrRefSymbol),
        field("RefSymbol", &TProductItem::RefSymbol),
        field("itype", &TProductItem::itype),
        field("CurrImgIdx", &TProductItem::CurrImgIdx),
        field("DesImgIdx", &TProductItem::DesImgIdx),
        field("DAmount", &TProductItem::DAmount),
        field("DSymbol", &TProductItem::DSymbol),
        field("State", &TProductItem::State),
        field("bCanOpen", &TProductItem::bCanOpen),
        field("bCanClose", &TProductItem::bCanClose),
        field("Pips", &TProductItem::Pips),
        field("StopPips", &TProductItem::StopPips),
        field("LimitPips", &TProductItem::LimitPips),
        field("HangPips", &TProductItem::HangPips),
        field("Bid", &TProductItem::Bid),
        field("Ask", &TProductItem::Ask),
        field("Rate", &TProductItem::Rate),
        field("MRate", &TProductItem::MRate),
        field("CanTrade", &TProductItem::CanTrade),
        field("FMrgCal", &TProductItem::FMrgCal),
        field("FMarginInit", &TProductItem::FMarginInit),
        field("FMrgRate", &TProductItem::FMrgRate),
        field("FProfitCal", &TProductItem::FProfitCal),
        field("FPipValue", &TProductItem::FPipValue),
        field("PRMCAL", &TProductItem::PRMCAL),
        field("PrmSell", &TProductItem::PrmSell),
        field("PrmBuy", &TProductItem::PrmBuy),
        field("FCOMMCAL", &TProductItem::FCOMMCAL),
        field("Comm", &TProductItem::Comm),
        field("COMMCLOSE", &TProductItem::COMMCLOSE),
        field("reserved_1", &TProductItem::reserved_1),
        field("reserved_2", &TProductItem::reserved_2),
        field("reserved_3", &TProductItem::reserved_3),
        field("reserved_4", &TProductItem::reserved_4),
        field("reserved_5", &TProductItem::reserved_5),
        field("reserved_6", &TProductItem::reserved_6),
    });
    return t;
}

// Example: a sell with Ask 1.2050, StopPips 30 and dUnit 0.0001 gives a stop bound of 1.2080 with
// isMinimum true, so the stop-loss must be at or above 1.2080. With LimitPips 20, the take-profit
// bound is 1.2030 with isMinimum false.
double TProductItem::StopLimitBound(bool isSell, bool isStop, bool& isMinimum) const
{
    if (isSell) {
        isMinimum = isStop;
        return isStop ? Ask + StopPips * dUnit : Ask - LimitPips * dUnit;
    }
    // A buy mirrors this from Bid: the stop bound lies below Bid and is a maximum, and the limit
    // bound lies above Bid and is a minimum.
    isMinimum = !isStop;
    return isStop ? Bid - StopPips * dUnit : Bid + LimitPips * dUnit;
}

// A sell stop-entry must be at or below Bid - HangPips*dUnit, and a sell limit-entry at or above
// Bid + HangPips*dUnit. Example: a buy with Ask 1.2050, HangPips 10 and dUnit 0.0001 puts a
// stop-entry at or above 1.2060 and a limit-entry at or below 1.2040.
double TProductItem::PendingPriceBound(bool isSell, bool isStopEntry, bool& isMinimum) const
{
    if (isSell) {
        isMinimum = !isStopEntry;
        return isStopEntry ? Bid - HangPips * dUnit : Bid + HangPips * dUnit;
    }
    isMinimum = isStopEntry;
    return isStopEntry ? Ask + HangPips * dUnit : Ask - HangPips * dUnit;
}

} // namespace zepora::model
