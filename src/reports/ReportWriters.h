#pragma once

#include "reports/ReportDocument.h"

#include <QByteArray>
#include <QString>

namespace zepora::reports {

// RTF in code page 936: every character beyond ASCII as a \uN escape (with "?" for older readers),
// tables as real RTF tables, the page as the layout gives it.
QByteArray ReportToRtf(const ReportDocument& doc);

// CSV in UTF-8 with a byte-order mark: one block per table (heading, header, rows, sums) and per
// title box or text, blocks apart by an empty line; numbers raw ("-1234.5"), date-times as
// "yyyy-mm-dd hh:nn:ss", texts safe to open in a spreadsheet (see SpreadsheetText).
QByteArray ReportToCsv(const ReportDocument& doc);

// Plain text in UTF-8: columns aligned with East Asian wide characters counted twice; no control
// character of a text reaches the file (a paragraph keeps its line breaks).
QByteArray ReportToText(const ReportDocument& doc);

// A text cell as a spreadsheet must get it: one that would start a formula (=, +, -, @, a tab or a
// carriage return, unless it is a plain figure) behind an apostrophe, control characters replaced.
QString SpreadsheetText(const QString& text);

// The text with every control character replaced by U+FFFD (line feeds kept when asked).
QString WithoutControls(const QString& text, bool keepLineBreaks);

// Columns a text takes on a terminal: 2 for East Asian wide and full-width characters, else 1.
int DisplayWidth(const QString& text);

} // namespace zepora::reports
