/*
 * Registers the account record's fields for serialization and adds two behaviours: a risk rate
 * derived from Equity and used margin, and the intake of a pushed account record. ReadPushed
 * decodes into a scratch item and copies it over this one by field name while keeping the local
 * bOnline value. RiskRate reads only Equity and usedMrg.
 */
#include "model/TCustomerItem.h"

#include "model/Rounding.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCustomerItem::staticRecordType()
{
    // dtOpen, dtLogin and dtLogout are the only fields tagged FieldKind::DateTime; the table is
    // built once, on the first call.
    static const RecordType t = RecordType::make<TCustomerItem>("TCustomerItem", {
        field("iCustId", &TCustomerItem::iCustId),
        field("CustId", &TCustomerItem::CustId),
        field("password", &TCustomerItem::password),
        field("itype", &TCustomerItem::itype),
        field("CompId", &TCustomerItem::CompId),
        field("Sale", &TCustomerItem::Sale),
        field("FirstName", &TCustomerItem::FirstName),
        field("LastName", &TCustomerItem::LastName),
        field("IDCard", &TCustomerItem::IDCard),
        field("BankName", &TCustomerItem::BankName),
        field("BankCode", &TCustomerItem::BankCode),
        field("Tel", &TCustomerItem::Tel),
        field("Fax", &TCustomerItem::Fax),
        field("Email", &TCustomerItem::Email),
        field("Mobile", &TCustomerItem::Mobile),
        field("Area", &TCustomerItem::Area),
        field("Address", &TCustomerItem::Address),
        field("State", &TCustomerItem::State),
        field("bCanFund", &TCustomerItem::bCanFund),
        field("bCanTrade", &TCustomerItem::bCanTrade),
        field("bOnline", &TCustomerItem::bOnline),
        field("CommScale", &TCustomerItem::CommScale),
        field("MnmtScale", &TCustomerItem::MnmtScale),
        field("dtOpen", &TCustomerItem::dtOpen, FieldKind::DateTime),
        field("dtLogin", &TCustomerItem::dtLogin, FieldKind::DateTime),
        field("dtLogout", &TCustomerItem::dtLogout, FieldKind::DateTime),
        field("IPLogin", &TCustomerItem::IPLogin),
        field("Currency", &TCustomerItem::Currency),
        field("UnitSize", &TCustomerItem::UnitSize),
        field("Leverage", &TCustomerItem::Leverage),
        field("DefaultQty", &TCustomerItem::DefaultQty),
        field("Balance", &TCustomerItem::Balance),
        field("Equity", &TCustomerItem::Equity),
        field("Qty", &TCustomerItem::Qty),
        field("Amount", &TCustomerItem::Amount),
        field("usedMrg", &TCustomerItem::usedMrg),
        field("usedMrgScale", &TCustomerItem::usedMrgScale),
        field("usblMrg", &TCustomerItem::usblMrg),
        field("usblMrgScale", &TCustomerItem::usblMrgScale),
        field("MC", &TCustomerItem::MC),
        field("MinMC", &TCustomerItem::MinMC),
        field("Comm", &TCustomerItem::Comm),
        field("Mnmt", &TCustomerItem::Mnmt),
        field("Prms", &TCustomerItem::Prms),
        field("MTMpl", &TCustomerItem::MTMpl),
        field("Netpl", &TCustomerItem::Netpl),
        field("OpenTrades", &TCustomerItem::OpenTrades),
        field("reserved_1", &TCustomerItem::reserved_1),
        field("reserved_2", &TCustomerItem::reserved_2),
        field("reserved_3", &TCustomerItem::reserved_3),
        field("reserved_4", &TCustomerItem::reserved_4),
        field("reserved_5", &TCustomerItem::reserved_5),
        field("reserved_6", &TCustomerItem::reserved_6),
        field("Checksum", &TCustomerItem::Checksum),
    });
    return t;
}

double TCustomerItem::RiskRate() const
{
    // With no margin in use, the rate is 0 rather than the result of a division by zero.
    if (usedMrg == 0) return 0;
    // Equity is rounded with RoundTo to 2 places before dividing, and the percentage is rounded
    // again afterwards; e.g. Equity 1234.567 and usedMrg 500 give 1234.57 / 500 * 100 = 246.914,
    // returned as 246.91.
    return RoundTo(RoundTo(Equity, 2) / usedMrg * 100, 2);
}

bool TCustomerItem::ReadPushed(const char* buffer, int len)
{
    // The record is decoded into a scratch item so that a failed or short read leaves this account
    // untouched.
    TCustomerItem pushed;
    int consumed = 0;
    if (!pushed.ReadObjectFromBuf(buffer, len, consumed)) return false;
    // The flag is saved before the copy and restored after it, so whatever copyByName writes into
    // bOnline is undone and a pushed record cannot change the local online flag.
    const std::int32_t online = bOnline;
    serial::copyByName(pushed, *this);
    bOnline = online;
    return true;
}

} // namespace zepora::model
