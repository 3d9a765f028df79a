/*
 * Turns a ReportDocument into a file in one of six formats. ExportReport builds one ReportPager on
 * every call, so the page count it hands back matches print even for formats that have no pages.
 * PDF and JPEG paint each page through that pager. HTML comes from a QTextDocument filled by the
 * same body and footer writers, and RTF, CSV and text come as bytes from ReportToRtf, ReportToCsv
 * and ReportToText. Each file goes through QSaveFile, so a write that fails does not replace the
 * target, and the reason lands in `error`.
 */
#include "reports/ReportExport.h"

#include "reports/ReportPager.h"
#include "reports/ReportTextDocument.h"
#include "reports/ReportWriters.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>

namespace zepora::reports {

namespace {

// The pager lays out at 96 dpi, so each PDF page is painted at a scale of 300 / 96 = 3.125.
constexpr double kPdfDpi = 300;

// A short write counts as a failure, and commit replaces the target only when open and write both
// succeeded.
bool saveBytes(const QString& path, const QByteArray& bytes, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// The page size comes from the pager in millimetres with zero margins, because paintPage draws the
// margins itself; each page after the first starts with newPage, so the PDF has exactly
// pager.pageCount() pages.
bool writePdf(const ReportDocument& doc, const ReportPager& pager, const QString& path, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(pager.pageSizeMm(), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(int(kPdfDpi));
        pdf.setTitle(doc.title);
        pdf.setCreator(QStringLiteral("Zepora Trade System"));
        QPainter painter(&pdf);
        for (int page = 0; page < pager.pageCount(); ++page) {
            if (page > 0) pdf.newPage();
            pager.paintPage(painter, page, kPdfDpi);
        }
    }
    // The inner scope ends the QPainter and QPdfWriter first, which finishes writing the PDF into
    // the file; committing inside that scope would save an incomplete PDF.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// Each page is painted on a fresh image sized by pagePixels at 150 dpi, e.g. A4 (210 × 297 mm)
// gives 1240 × 1754 pixels.
bool writeJpeg(const ReportPager& pager, const QString& path, QString& error)
{
    const QStringList files = JpegPageFiles(path, pager.pageCount());
    for (int page = 0; page < files.size(); ++page) {
        QImage image(pager.pagePixels(kJpegDpi), QImage::Format_RGB32);
        // Rounded to the nearest whole number: 150 / 0.0254 = 5905.5, plus 0.5, gives 5906 dots
        // per metre, so image viewers read the intended resolution.
        const int dotsPerMeter = int(kJpegDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        // paintPage draws only the black text and leaves the background to the caller.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            pager.paintPage(painter, page, kJpegDpi);
        }
        // The painter's scope has already closed, so the image is complete before saving. Each
        // page is committed on its own, so a failure at page n leaves the earlier pages written.
        QSaveFile file(files[page]);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 90) || !file.commit()) {
            error = files[page] + QStringLiteral(": ") + file.errorString();
            return false;
        }
    }
    return true;
}

// Body and footer go into one unpaged document; the block inserted at the end keeps the first
// footer paragraph out of the body's last block.
QByteArray html(const ReportDocument& doc)
{
    QTextDocument text;
    PrepareReportDocument(text, doc);
    QTextCursor cursor(&text);
    WriteReportBody(cursor, doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    WriteReportFooter(cursor, doc);
    // The title comes from a layout file and the document writes it unescaped: leave it out and put it
    // in escaped.
    text.setMetaInformation(QTextDocument::DocumentTitle, QString());
    QString out = text.toHtml();
    // The escaped title goes right after "<head>" (6 characters); with no head tag or an empty
    // title, no title element is added.
    const qsizetype head = out.indexOf(QLatin1String("<head>"));
    if (head >= 0 && !doc.title.isEmpty())
        out.insert(head + 6, QLatin1String("<title>") + doc.title.toHtmlEscaped() + QLatin1String("</title>"));
    return out.toUtf8();
}

} // namespace

// Compared after toLower, so "PDF" and "Pdf" both match; any other name gives nullopt.
std::optional<ExportFormat> ExportFormatFromName(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("pdf")) return ExportFormat::Pdf;
    if (n == QLatin1String("html") || n == QLatin1String("htm")) return ExportFormat::Html;
    if (n == QLatin1String("rtf")) return ExportFormat::Rtf;
    if (n == QLatin1String("csv")) return ExportFormat::Csv;
    if (n == QLatin1String("txt") || n == QLatin1String("text")) return ExportFormat::Text;
    if (n == QLatin1String("jpg") || n == QLatin1String("jpeg")) return ExportFormat::Jpeg;
    return std::nullopt;
}

QString ExportSuffix(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Text: return QStringLiteral("txt");
    case ExportFormat::Jpeg: return QStringLiteral("jpg");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

// The first entry is `path` itself. For "/out/r.jpeg" and 3 pages the list is "/out/r.jpeg",
// "/out/r_2.jpeg", "/out/r_3.jpeg"; completeBaseName drops only the last suffix, so "a.b.jpg"
// keeps the stem "a.b". With 0 or 1 page the list holds just `path`.
QStringList JpegPageFiles(const QString& path, int pages)
{
    QStringList files{path};
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName());
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    for (int page = 2; page <= pages; ++page) files << QStringLiteral("%1_%2.%3").arg(stem).arg(page).arg(suffix);
    return files;
}

// Builds the whole paged layout only to count its pages.
int ReportPageCount(const ReportDocument& doc)
{
    return ReportPager(doc).pageCount();
}

bool ExportReport(const ReportDocument& doc, ExportFormat format, const QString& path, QString& error, int* pages)
{
    const ReportPager pager(doc);
    // Set before writing, so the count is filled even when the export then fails.
    if (pages) *pages = pager.pageCount();
    switch (format) {
    case ExportFormat::Pdf: return writePdf(doc, pager, path, error);
    case ExportFormat::Jpeg: return writeJpeg(pager, path, error);
    case ExportFormat::Html: return saveBytes(path, html(doc), error);
    case ExportFormat::Rtf: return saveBytes(path, ReportToRtf(doc), error);
    case ExportFormat::Csv: return saveBytes(path, ReportToCsv(doc), error);
    case ExportFormat::Text: return saveBytes(path, ReportToText(doc), error);
    }
    // Reached only for a value outside the enumerators.
    error = QStringLiteral("unknown format");
    return false;
}

} // namespace zepora::reports
