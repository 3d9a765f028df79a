/*
 * Describes TCompParamItem to the serial layer as a named record type, listing each member by name
 * and member pointer. The type is built once and shared by every later call.
 */
#include "model/TCompParamItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCompParamItem::staticRecordType()
{
    // A function-local static, so the list is built on the first call only. Every field here takes
    // its kind from the member; none is tagged explicitly.
    static const RecordType t = RecordType::make<TCompParamItem>("TCompParamItem", {
        field("CompId", &TCompParamItem::CompId),
        field("Symbol", &TCompParamItem::Symbol),
        field("CanTrade", &TCompParamItem::CanTrade),
        field("PRMCAL", &TCompParamItem::PRMCAL),
        field("PrmSell", &TCompParamItem::PrmSell),
        field("PrmBuy", &TCompParamItem::PrmBuy),
        field("FCOMMCAL", &TCompParamItem::FCOMMCAL),
        field("Comm", &TCompParamItem::Comm),
        field("COMMCLOSE", &TCompParamItem::COMMCLOSE),
        field("reserved_1", &TCompParamItem::reserved_1),
        field("reserved_2", &TCompParamItem::reserved_2),
        field("reserved_3", &TCompParamItem::reserved_3),
        field("reserved_4", &TCompParamItem::reserved_4),
        field("reserved_5", &TCompParamItem::reserved_5),
        field("reserved_6", &TCompParamItem::reserved_6),
    });
    return t;
}

} // namespace zepora::model
