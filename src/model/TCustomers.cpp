/*
 * Builds the column layout of the account report from TCustomerItem's fields. Each entry pairs a
 * field name with its kind and, for strings, a column width. Sale, bCanFund, bCanTrade, the
 * reserved fields and Checksum are not listed, so they never appear as report columns.
 */
#include "model/TCustomers.h"

namespace zepora::model {

TReportFields TCustomers::DefineReportFields()
{
    using K = TReportField::Kind;
    // The entries follow the record's own member order; number and date-time entries carry no
    // width, and string widths run from 20 to 100.
    return {
        {"CustId", K::String, 20},   {"password", K::String, 20}, {"itype", K::Integer},
        {"CompId", K::String, 20},   {"FirstName", K::String, 20}, {"LastName", K::String, 20},
        {"IDCard", K::String, 20},   {"BankName", K::String, 50}, {"BankCode", K::String, 50},
        {"Tel", K::String, 50},      {"Fax", K::String, 50},      {"Email", K::String, 50},
        {"Mobile", K::String, 50},   {"Area", K::String, 20},     {"Address", K::String, 100},
        {"State", K::Integer},       {"bOnline", K::Integer},     {"CommScale", K::Float},
        {"MnmtScale", K::Float},     {"dtOpen", K::DateTime},     {"dtLogin", K::DateTime},
        {"dtLogout", K::DateTime},   {"IPLogin", K::String, 20},  {"Currency", K::String, 20},
        {"UnitSize", K::Integer},    {"Leverage", K::Integer},    {"DefaultQty", K::Integer},
        {"Balance", K::Float},       {"Equity", K::Float},        {"Qty", K::Integer},
        {"Amount", K::Integer},      {"usedMrg", K::Float},       {"usedMrgScale", K::Float},
        {"usblMrg", K::Float},       {"usblMrgScale", K::Float},  {"MC", K::Float},
        {"MinMC", K::Float},         {"Comm", K::Float},          {"Mnmt", K::Float},
        {"Prms", K::Float},          {"MTMpl", K::Float},         {"Netpl", K::Float},
        {"OpenTrades", K::Integer},
    };
}

} // namespace zepora::model
