/*
 * Describes TMailItem to the serializer: one record type maps each wire field name to its member,
 * and the three date-time members are marked as date-times.
 */
#include "model/TMailItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TMailItem::staticRecordType()
{
    // A function-local static is built on the first call and returned unchanged by every later
    // call.
    static const RecordType t = RecordType::make<TMailItem>("TMailItem", {
        field("FId", &TMailItem::FId),
        field("dt", &TMailItem::dt, FieldKind::DateTime),
        field("mailfrom", &TMailItem::mailfrom),
        field("mailto", &TMailItem::mailto),
        field("subject", &TMailItem::subject),
        field("content", &TMailItem::content),
        field("dtStart", &TMailItem::dtStart, FieldKind::DateTime),
        field("dtEnd", &TMailItem::dtEnd, FieldKind::DateTime),
        field("cType", &TMailItem::cType),
        field("remark", &TMailItem::remark),
        field("itype", &TMailItem::itype),
        field("sendok", &TMailItem::sendok),
        field("state", &TMailItem::state),
    });
    return t;
}

} // namespace zepora::model
