#pragma once

#include "reports/ReportDocument.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zepora::reports {

enum class ExportFormat { Pdf, Html, Rtf, Csv, Text, Jpeg };

// "pdf", "html", "rtf", "csv", "txt", "jpg" (and "jpeg", "htm", "text"), any letter case.
std::optional<ExportFormat> ExportFormatFromName(const QString& name);
QString ExportSuffix(ExportFormat format);

// JPEG pages go to one file each: the first page to `path`, page n (from 2) to "<stem>_n.jpg".
QStringList JpegPageFiles(const QString& path, int pages);

// The resolution of the JPEG pages.
constexpr double kJpegDpi = 150;

// Writes the report in `format` to `path` (replacing it); false with a message. `pages`, when given,
// receives the number of pages the report has in print.
bool ExportReport(const ReportDocument& doc, ExportFormat format, const QString& path, QString& error,
                  int* pages = nullptr);

// The page count in print, without writing anything.
int ReportPageCount(const ReportDocument& doc);

} // namespace zepora::reports
