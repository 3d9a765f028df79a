/*
 * Registers the thirty-three fields of a closed-trade record for serialization in member order,
 * giving each member of TCustHistoryItem a serialized name. OPENDT and CLOSEDT are the only fields
 * tagged as date-times.
 */
#include "model/TCustHistoryItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCustHistoryItem::staticRecordType()
{
    // The names keep each member's case: most are upper case, but Stop, Limit, Comm, Prms, Netpl,
    // CommSett, Checksum, CustName, CompId and the reserved fields are not. Renaming a member does
    // not rename its string here, and the table is built once, on the first call.
    static const RecordType t = RecordType::make<TCustHistoryItem>("TCustHistoryItem", {
        field("FID", &TCustHistoryItem::FID),
        field("OPENBILLID", &TCustHistoryItem::OPENBILLID),
        field("CLOSEBILLID", &TCustHistoryItem::CLOSEBILLID),
        field("CUSTID", &TCustHistoryItem::CUSTID),
        field("SYMBOL", &TCustHistoryItem::SYMBOL),
        field("ITYPE", &TCustHistoryItem::ITYPE),
        field("QTY", &TCustHistoryItem::QTY),
        field("DUNIT", &TCustHistoryItem::DUNIT),
        field("UNITSIZE", &TCustHistoryItem::UNITSIZE),
        field("AMOUNT", &TCustHistoryItem::AMOUNT),
        field("OPENPRICE", &TCustHistoryItem::OPENPRICE),
        field("OPENDT", &TCustHistoryItem::OPENDT, FieldKind::DateTime),
        field("CLOSEPRICE", &TCustHistoryItem::CLOSEPRICE),
        field("CLOSEDT", &TCustHistoryItem::CLOSEDT, FieldKind::DateTime),
        field("Stop", &TCustHistoryItem::Stop),
        field("Limit", &TCustHistoryItem::Limit),
        field("PIPS", &TCustHistoryItem::PIPS),
        field("MTMPL", &TCustHistoryItem::MTMPL),
        field("Comm", &TCustHistoryItem::Comm),
        field("Prms", &TCustHistoryItem::Prms),
        field("Netpl", &TCustHistoryItem::Netpl),
        field("LEVERAGE", &TCustHistoryItem::LEVERAGE),
        field("STATE", &TCustHistoryItem::STATE),
        field("reserved_1", &TCustHistoryItem::reserved_1),
        field("reserved_2", &TCustHistoryItem::reserved_2),
        field("reserved_3", &TCustHistoryItem::reserved_3),
        field("reserved_4", &TCustHistoryItem::reserved_4),
        field("reserved_5", &TCustHistoryItem::reserved_5),
        field("reserved_6", &TCustHistoryItem::reserved_6),
        field("CommSett", &TCustHistoryItem::CommSett),
        field("Checksum", &TCustHistoryItem::Checksum),
        field("CustName", &TCustHistoryItem::CustName),
        field("CompId", &TCustHistoryItem::CompId),
    });
    return t;
}

} // namespace zepora::model
