/*
 * Defines the fund report's twenty columns. Some are spelled differently from TCustFundItem's
 * fields (FId, dtOpen and Fundtype here against FID, DTOPEN and FUNDTYPE there), and CustName and
 * CompId have no column.
 */
#include "model/TCustFunds.h"

namespace zepora::model {

TReportFields TCustFunds::DefineReportFields()
{
    using K = TReportField::Kind;
    return {
        {"FId", K::Integer},          {"CUSTID", K::String, 20},   {"BILLID", K::String, 20},
        {"SYMBOL", K::String, 10},    {"ITYPE", K::Integer},       {"QTY", K::Integer},
        {"OPENPRICE", K::Float},      {"CLOSEPRICE", K::Float},    {"dtOpen", K::DateTime},
        {"dtClose", K::DateTime},     {"STYPE", K::String, 10},    {"Fundtype", K::String, 10},
        {"BillType", K::String, 10},  {"des", K::String, 20},      {"BefAmount", K::Float},
        {"AMOUNT", K::Float},         {"LastAmount", K::Float},    {"dtLog", K::DateTime},
        {"autodo", K::Integer},       {"Active", K::Integer},
    };
}

} // namespace zepora::model
