/*
 * Describes TCustBillItem to the serial layer as a named record type, listing each member by name
 * and member pointer. dtOpen, ReOpenDt and validDt are tagged as date-times, and the type is built
 * once and then shared.
 */
#include "model/TCustBillItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCustBillItem::staticRecordType()
{
    // A function-local static, so the first call builds it and even concurrent first calls
    // initialize it only once. The list runs through Checksum and then ends with CustName and
    // CompId. The three date fields carry FieldKind::DateTime because they are otherwise given no
    // kind here.
    static const RecordType t = RecordType::make<TCustBillItem>("TCustBillItem", {
        field("FId", &TCustBillItem::FId),
        field("BillId", &TCustBillItem::BillId),
        field("CustId", &TCustBillItem::CustId),
        field("Symbol", &TCustBillItem::Symbol),
        field("itype", &TCustBillItem::itype),
        field("stype", &TCustBillItem::stype),
        field("Qty", &TCustBillItem::Qty),
        field("CloseQty", &TCustBillItem::CloseQty),
        field("dUnit", &TCustBillItem::dUnit),
        field("UnitSize", &TCustBillItem::UnitSize),
        field("Amount", &TCustBillItem::Amount),
        field("CloseAmount", &TCustBillItem::CloseAmount),
        field("OpenPrice", &TCustBillItem::OpenPrice),
        field("Stop", &TCustBillItem::Stop),
        field("Limit", &TCustBillItem::Limit),
        field("ClosePrice", &TCustBillItem::ClosePrice),
        field("pips", &TCustBillItem::pips),
        field("Comm", &TCustBillItem::Comm),
        field("Prms", &TCustBillItem::Prms),
        field("MTMpl", &TCustBillItem::MTMpl),
        field("Leverage", &TCustBillItem::Leverage),
        field("usedMrg", &TCustBillItem::usedMrg),
        field("Price", &TCustBillItem::Price),
        field("dtOpen", &TCustBillItem::dtOpen, FieldKind::DateTime),
        field("StopMPips", &TCustBillItem::StopMPips),
        field("AlertAlias", &TCustBillItem::AlertAlias),
        field("AlertEmail", &TCustBillItem::AlertEmail),
        field("ReOpenDt", &TCustBillItem::ReOpenDt, FieldKind::DateTime),
        field("validDt", &TCustBillItem::validDt, FieldKind::DateTime),
        field("RefBillId", &TCustBillItem::RefBillId),
        field("State", &TCustBillItem::State),
        field("reserved_1", &TCustBillItem::reserved_1),
        field("reserved_2", &TCustBillItem::reserved_2),
        field("reserved_3", &TCustBillItem::reserved_3),
        field("reserved_4", &TCustBillItem::reserved_4),
        field("reserved_5", &TCustBillItem::reserved_5),
        field("reserved_6", &TCustBillItem::reserved_6),
        field("Checksum", &TCustBillItem::Checksum),
        field("CustName", &TCustBillItem::CustName),
        field("CompId", &TCustBillItem::CompId),
    });
    // Every call returns the same instance, so references to it stay valid for the rest of the
    // program.
    return t;
}

} // namespace zepora::model
