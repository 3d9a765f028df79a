/*
 * Registers all twenty-five members of TCustFundSummItem for serialization in declaration order,
 * with names such as compid and custname spelled exactly as their members are.
 */
#include "model/TCustFundSummItem.h"

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

const RecordType& TCustFundSummItem::staticRecordType()
{
    // Only dtStart and dtEnd carry FieldKind::DateTime; the balance, amount and margin doubles are
    // left untagged. The function-local static is initialised once, on the first call, and every
    // later call returns the same table.
    static const RecordType t = RecordType::make<TCustFundSummItem>("TCustFundSummItem", {
        field("iCustId", &TCustFundSummItem::iCustId),
        field("CustId", &TCustFundSummItem::CustId),
        field("compid", &TCustFundSummItem::compid),
        field("CompName", &TCustFundSummItem::CompName),
        field("custname", &TCustFundSummItem::custname),
        field("Sale", &TCustFundSummItem::Sale),
        field("dtStart", &TCustFundSummItem::dtStart, FieldKind::DateTime),
        field("dtEnd", &TCustFundSummItem::dtEnd, FieldKind::DateTime),
        field("Balance_Start", &TCustFundSummItem::Balance_Start),
        field("Amount_DP", &TCustFundSummItem::Amount_DP),
        field("Amount_WH", &TCustFundSummItem::Amount_WH),
        field("Amount_PL", &TCustFundSummItem::Amount_PL),
        field("Amount_CF", &TCustFundSummItem::Amount_CF),
        field("Amount_PF", &TCustFundSummItem::Amount_PF),
        field("Amount_FC", &TCustFundSummItem::Amount_FC),
        field("Amount_AD", &TCustFundSummItem::Amount_AD),
        field("Amount_DV", &TCustFundSummItem::Amount_DV),
        field("Balance_End", &TCustFundSummItem::Balance_End),
        field("Balance", &TCustFundSummItem::Balance),
        field("Equity", &TCustFundSummItem::Equity),
        field("usedMrg", &TCustFundSummItem::usedMrg),
        field("MTMpl", &TCustFundSummItem::MTMpl),
        field("HBillQty", &TCustFundSummItem::HBillQty),
        field("HBillAmount", &TCustFundSummItem::HBillAmount),
        field("HBillNum", &TCustFundSummItem::HBillNum),
    });
    return t;
}

} // namespace zepora::model
