/*
 * Maps the three system-parameter fields to their wire names for the serializer, in one record
 * type built on first use.
 */
#include "model/TSYSParamItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TSYSParamItem::staticRecordType()
{
    static const RecordType t = RecordType::make<TSYSParamItem>("TSYSParamItem", {
        field("ParamId", &TSYSParamItem::ParamId),
        field("ParamValue", &TSYSParamItem::ParamValue),
        field("State", &TSYSParamItem::State),
    });
    return t;
}

} // namespace zepora::model
