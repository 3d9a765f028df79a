#pragma once

#include "serial/TDataSet.h"

#include <string>
#include <vector>

namespace zepora::model {

// One column of a report dataset as the record lists lay it out: its name, kind and, for texts, width.
struct TReportField {
    enum class Kind { String, Integer, Float, DateTime };
    std::string Name;
    Kind FieldKind = Kind::String;
    int Width = 0;
};

using TReportFields = std::vector<TReportField>;

// An open, empty table with the given columns (texts keep at most their width in bytes).
serial::TDataSet MakeReportDataSet(const TReportFields& fields);

} // namespace zepora::model
