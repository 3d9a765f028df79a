/*
 * Registers the eight members of TCustBillSummItem for serialization under its class name, in the
 * order they are declared, so each summed value has a name it can be written and read by.
 */
#include "model/TCustBillSummItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCustBillSummItem::staticRecordType()
{
    static const RecordType t = RecordType::make<TCustBillSummItem>("TCustBillSummItem", {
        field("Symbol", &TCustBillSummItem::Symbol),
        field("itype", &TCustBillSummItem::itype),
        field("CustId", &TCustBillSummItem::CustId),
        field("Qty", &TCustBillSummItem::Qty),
        field("Amount", &TCustBillSummItem::Amount),
        field("OpenPrice", &TCustBillSummItem::OpenPrice),
        field("ClosePrice", &TCustBillSummItem::ClosePrice),
        field("MTMpl", &TCustBillSummItem::MTMpl),
    });
    return t;
}

} // namespace zepora::model
