/*
 * Defines the fund summary report columns in the same order as TCustFundSummItem's fields, leaving
 * out Sale and the three HBill fields; the text columns carry a third value, 20 or 100, that the
 * other columns lack.
 */
#include "model/TCustFundSumms.h"

namespace zepora::model {

TReportFields TCustFundSumms::DefineReportFields()
{
    using K = TReportField::Kind;
    return {
        {"iCustId", K::Integer},        {"CustId", K::String, 20},     {"compid", K::String, 20},
        {"CompName", K::String, 100},   {"custname", K::String, 100},  {"dtStart", K::DateTime},
        {"dtEnd", K::DateTime},         {"Balance_Start", K::Float},   {"Amount_DP", K::Float},
        {"Amount_WH", K::Float},        {"Amount_PL", K::Float},       {"Amount_CF", K::Float},
        {"Amount_PF", K::Float},        {"Amount_FC", K::Float},       {"Amount_AD", K::Float},
        {"Amount_DV", K::Float},        {"Balance_End", K::Float},     {"Balance", K::Float},
        {"Equity", K::Float},           {"usedMrg", K::Float},         {"MTMpl", K::Float},
    };
}

} // namespace zepora::model
