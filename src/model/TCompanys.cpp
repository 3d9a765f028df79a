/*
 * Defines the report columns for company lists, which MakeReportDataSet turns into a dataset.
 */
#include "model/TCompanys.h"

namespace zepora::model {

TReportFields TCompanys::DefineReportFields()
{
    using K = TReportField::Kind;
    // The columns are the 21 company fields from CompId through state, in the class's order.
    // QtyList and the fields after it get no column. Each text width caps the bytes a cell keeps.
    return {
        {"CompId", K::String, 20},        {"PCompID", K::String, 20},       {"Password", K::String, 50},
        {"Grade", K::Integer},            {"CName", K::String, 100},        {"ShortName", K::String, 100},
        {"HomePage", K::String, 100},     {"Email", K::String, 100},        {"Address", K::String, 100},
        {"PostCode", K::String, 10},      {"Fax", K::String, 50},           {"Tel", K::String, 20},
        {"Linker", K::String, 20},        {"Mobile", K::String, 50},        {"Comm", K::Float},
        {"Mnmt", K::Float},               {"PCustIdPrefix", K::String, 2},  {"POrderIdPrefix", K::String, 2},
        {"CustIdPrefix", K::String, 2},   {"OrderIdPrefix", K::String, 2},  {"state", K::Integer},
    };
}

} // namespace zepora::model
