#pragma once

#include "reports/ReportDocument.h"

#include <QByteArray>

namespace zepora::reports {

// RTF in code page 936: every character beyond ASCII as a \uN escape (with "?" for older readers),
// tables as real RTF tables, the page as the layout gives it.
QByteArray ReportToRtf(const ReportDocument& doc);

// CSV in UTF-8 with a byte-order mark: one block per table (heading, header, rows, sums) and per
// title box or text, blocks apart by an empty line; numbers raw ("-1234.5"), date-times as
// "yyyy-mm-dd hh:nn:ss".
QByteArray ReportToCsv(const ReportDocument& doc);

// Plain text in UTF-8: columns aligned with East Asian wide characters counted twice.
QByteArray ReportToText(const ReportDocument& doc);

// Columns a text takes on a terminal: 2 for East Asian wide and full-width characters, else 1.
int DisplayWidth(const QString& text);

} // namespace zepora::reports
