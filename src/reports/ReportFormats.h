#pragma once

#include "reports/ReportDocument.h"

#include <QString>

namespace zepora::reports {

// A value of a report field before formatting: a text (code page 936 bytes), a number, or a date-time.
struct FieldAmount {
    enum class Kind { Empty, Text, Number, DateTime };
    Kind kind = Kind::Empty;
    std::string text;
    double number = 0;
};

// Money as the statements print it: a negative value in parentheses, "(1,234.50)"; others "1,234.50".
QString FormatMoneyCell(double value);

// Price decimals by the bill's pip size: 0.0001 gives 4, 0.01 gives 2, 0.1 gives 1, anything else 4.
int PriceDecimals(double dUnit);

// Formats a value by a layout format ("", "text", "money", "number:N", "pattern:P", "price",
// "side", "fundtype", "date:P"); `dUnit` is the row's pip size for "price".
ReportCell FormatCell(const QString& format, const FieldAmount& value, double dUnit);

} // namespace zepora::reports
