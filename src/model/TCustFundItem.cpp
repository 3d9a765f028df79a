/*
 * Registers the twenty-two fields of TCustFundItem for serialization under upper-case names, with
 * CustName and CompId kept in mixed case as their members are spelled.
 */
#include "model/TCustFundItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCustFundItem::staticRecordType()
{
    // The table is built once, on the first call, as a function-local static. DTOPEN, DTCLOSE and
    // DTLOG are doubles like the amount fields, and their FieldKind::DateTime tag is the only
    // thing that marks them as dates.
    static const RecordType t = RecordType::make<TCustFundItem>("TCustFundItem", {
        field("FID", &TCustFundItem::FID),
        field("CUSTID", &TCustFundItem::CUSTID),
        field("BILLID", &TCustFundItem::BILLID),
        field("SYMBOL", &TCustFundItem::SYMBOL),
        field("ITYPE", &TCustFundItem::ITYPE),
        field("QTY", &TCustFundItem::QTY),
        field("OPENPRICE", &TCustFundItem::OPENPRICE),
        field("CLOSEPRICE", &TCustFundItem::CLOSEPRICE),
        field("DTOPEN", &TCustFundItem::DTOPEN, FieldKind::DateTime),
        field("DTCLOSE", &TCustFundItem::DTCLOSE, FieldKind::DateTime),
        field("STYPE", &TCustFundItem::STYPE),
        field("FUNDTYPE", &TCustFundItem::FUNDTYPE),
        field("BILLTYPE", &TCustFundItem::BILLTYPE),
        field("DES", &TCustFundItem::DES),
        field("BEFAMOUNT", &TCustFundItem::BEFAMOUNT),
        field("AMOUNT", &TCustFundItem::AMOUNT),
        field("LASTAMOUNT", &TCustFundItem::LASTAMOUNT),
        field("DTLOG", &TCustFundItem::DTLOG, FieldKind::DateTime),
        field("AUTODO", &TCustFundItem::AUTODO),
        field("ACTIVE", &TCustFundItem::ACTIVE),
        field("CustName", &TCustFundItem::CustName),
        field("CompId", &TCustFundItem::CompId),
    });
    return t;
}

} // namespace zepora::model
