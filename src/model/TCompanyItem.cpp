/*
 * Describes TCompanyItem to the serial layer and applies pushed company records over an existing
 * one. The record type is built once, with the three dt fields tagged as date-times. ReadPushed
 * parses into a temporary first, so a buffer that fails to parse leaves this record unchanged. On
 * success, fields are copied by name, except that Online keeps its current value.
 */
#include "model/TCompanyItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCompanyItem::staticRecordType()
{
    // Built once, on the first call. dtOpen, dtLogin and dtLogout are plain doubles, so they carry
    // FieldKind::DateTime here. The other fields are given no explicit kind.
    static const RecordType t = RecordType::make<TCompanyItem>("TCompanyItem", {
        field("CompId", &TCompanyItem::CompId),
        field("PCompID", &TCompanyItem::PCompID),
        field("Password", &TCompanyItem::Password),
        field("Grade", &TCompanyItem::Grade),
        field("CName", &TCompanyItem::CName),
        field("ShortName", &TCompanyItem::ShortName),
        field("HomePage", &TCompanyItem::HomePage),
        field("Email", &TCompanyItem::Email),
        field("Address", &TCompanyItem::Address),
        field("PostCode", &TCompanyItem::PostCode),
        field("Fax", &TCompanyItem::Fax),
        field("Tel", &TCompanyItem::Tel),
        field("Linker", &TCompanyItem::Linker),
        field("Mobile", &TCompanyItem::Mobile),
        field("Comm", &TCompanyItem::Comm),
        field("Mnmt", &TCompanyItem::Mnmt),
        field("PCustIdPrefix", &TCompanyItem::PCustIdPrefix),
        field("POrderIdPrefix", &TCompanyItem::POrderIdPrefix),
        field("CustIdPrefix", &TCompanyItem::CustIdPrefix),
        field("OrderIdPrefix", &TCompanyItem::OrderIdPrefix),
        field("QtyList", &TCompanyItem::QtyList),
        field("state", &TCompanyItem::state),
        field("Online", &TCompanyItem::Online),
        field("dtOpen", &TCompanyItem::dtOpen, FieldKind::DateTime),
        field("dtLogin", &TCompanyItem::dtLogin, FieldKind::DateTime),
        field("dtLogout", &TCompanyItem::dtLogout, FieldKind::DateTime),
        field("IPLogin", &TCompanyItem::IPLogin),
        field("CType", &TCompanyItem::CType),
        field("AccountId", &TCompanyItem::AccountId),
        field("MrgLimit", &TCompanyItem::MrgLimit),
        field("MrgLimitRate", &TCompanyItem::MrgLimitRate),
        field("MRGRATE", &TCompanyItem::MRGRATE),
        field("COMMRATE", &TCompanyItem::COMMRATE),
        field("MTMPLRATE", &TCompanyItem::MTMPLRATE),
        field("TAXRATE", &TCompanyItem::TAXRATE),
        field("reserved_1", &TCompanyItem::reserved_1),
        field("reserved_2", &TCompanyItem::reserved_2),
        field("reserved_3", &TCompanyItem::reserved_3),
        field("reserved_4", &TCompanyItem::reserved_4),
        field("reserved_5", &TCompanyItem::reserved_5),
        field("reserved_6", &TCompanyItem::reserved_6),
        field("CheckSum", &TCompanyItem::CheckSum),
    });
    return t;
}

bool TCompanyItem::ReadPushed(const char* buffer, int len)
{
    TCompanyItem pushed;
    int consumed = 0;
    // Parsing into a temporary means a failed read changes nothing in this record. The consumed
    // count is not used.
    if (!pushed.ReadObjectFromBuf(buffer, len, consumed)) return false;
    // Online is saved before the copy and restored after it, because copyByName would otherwise
    // overwrite it with the pushed record's value.
    const std::int32_t online = Online;
    serial::copyByName(pushed, *this);
    Online = online;
    return true;
}

} // namespace zepora::model
