/*
 * Describes TCustBill_Query's eight fields for serialization by name; dtStart and dtEnd are stored
 * as doubles and are the only fields tagged FieldKind::DateTime.
 */
#include "model/TCustBill_Query.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCustBill_Query::staticRecordType()
{
    static const RecordType t = RecordType::make<TCustBill_Query>("TCustBill_Query", {
        field("CustId", &TCustBill_Query::CustId),
        field("CompId", &TCustBill_Query::CompId),
        field("CustiType", &TCustBill_Query::CustiType),
        field("BillState", &TCustBill_Query::BillState),
        field("Symbol", &TCustBill_Query::Symbol),
        field("subCust", &TCustBill_Query::subCust),
        field("dtStart", &TCustBill_Query::dtStart, FieldKind::DateTime),
        field("dtEnd", &TCustBill_Query::dtEnd, FieldKind::DateTime),
    });
    return t;
}

} // namespace zepora::model
