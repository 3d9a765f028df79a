/*
 * Builds an empty dataset whose columns follow the given report fields in order. Each field kind
 * maps to one dataset column type, and the dataset is opened before it is returned.
 */
#include "model/ReportFields.h"

namespace zepora::model {

serial::TDataSet MakeReportDataSet(const TReportFields& fields)
{
    using Type = serial::TDataSet::Type;
    serial::TDataSet ds;
    for (const TReportField& f : fields) {
        switch (f.FieldKind) {
        // Only text columns pass a width. The other kinds are added without one.
        case TReportField::Kind::String: ds.addField(f.Name, Type::Text, false, f.Width); break;
        case TReportField::Kind::Integer: ds.addField(f.Name, Type::Integer); break;
        case TReportField::Kind::Float: ds.addField(f.Name, Type::Float); break;
        case TReportField::Kind::DateTime: ds.addField(f.Name, Type::DateTime); break;
        }
    }
    ds.open();
    return ds;
}

} // namespace zepora::model
