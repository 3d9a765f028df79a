/*
 * Registers TCustFund_Query's eight fields for serialization in declaration order, tagging dtStart
 * and dtEnd, which are doubles, as FieldKind::DateTime.
 */
#include "model/TCustFund_Query.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCustFund_Query::staticRecordType()
{
    static const RecordType t = RecordType::make<TCustFund_Query>("TCustFund_Query", {
        field("CustId", &TCustFund_Query::CustId),
        field("CompId", &TCustFund_Query::CompId),
        field("CustiType", &TCustFund_Query::CustiType),
        field("stype", &TCustFund_Query::stype),
        field("SubCust", &TCustFund_Query::SubCust),
        field("dtStart", &TCustFund_Query::dtStart, FieldKind::DateTime),
        field("dtEnd", &TCustFund_Query::dtEnd, FieldKind::DateTime),
        field("ProState", &TCustFund_Query::ProState),
    });
    return t;
}

} // namespace zepora::model
