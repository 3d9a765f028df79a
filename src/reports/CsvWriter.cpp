/*
 * Writes a report document as CSV text: comma-separated, CRLF line ends, UTF-8 with a byte-order
 * mark. Blocks are separated by one blank line. A title box becomes its title line and then one
 * label/value line for each left and right entry. A table becomes its heading, headers, rows, note
 * and sums row. Paragraphs and footer lines take one line each.
 */
#include "reports/ReportWriters.h"

#include "core/DateTimeUtils.h"

#include <QStringList>

namespace zepora::reports {

namespace {

QString quoted(const QString& field)
{
    // Fields with leading or trailing blanks are quoted too, so spreadsheets keep the spaces.
    const bool needs = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                       field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')) ||
                       field != field.trimmed();
    if (!needs) return field;
    QString q = field;
    // Inner quotes are doubled, so a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString raw(const ReportCell& cell)
{
    switch (cell.kind) {
    // Up to 15 significant digits, so 1234.5 prints as 1234.5 without padding.
    case ReportCell::Kind::Number: return QString::number(cell.value, 'g', 15);
    case ReportCell::Kind::DateTime:
        // A date value of 0 is written as an empty field.
        return cell.value == 0 ? QString()
                               : QString::fromStdString(core::FormatDateTime("yyyy-mm-dd hh:nn:ss", cell.value, '-'));
    case ReportCell::Kind::Text: break;
    }
    return SpreadsheetText(cell.text);
}

class Csv {
public:
    void line(const QStringList& fields)
    {
        QStringList q;
        for (const QString& f : fields) q << quoted(f);
        m_out += q.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    void texts(const QStringList& fields)
    {
        QStringList safe;
        for (const QString& f : fields) safe << SpreadsheetText(f);
        line(safe);
    }
    void cells(const std::vector<ReportCell>& row)
    {
        QStringList fields;
        for (const ReportCell& c : row) fields << raw(c);
        line(fields);
    }
    void gap()
    {
        // Skipped while nothing has been written, so the file does not start with a blank line.
        if (!m_out.isEmpty()) m_out += QLatin1String("\r\n");
    }
    // The BOM lets spreadsheet programs detect UTF-8 instead of a local code page.
    QByteArray bytes() const { return QByteArray("\xEF\xBB\xBF") + m_out.toUtf8(); }

private:
    QString m_out;
};

void writeTable(Csv& csv, const ReportTable& t)
{
    if (!t.heading.isEmpty()) csv.texts({t.heading});
    // A table whose headers are all blank writes no header line.
    if (t.hasHeader()) csv.texts(QStringList(t.headers.begin(), t.headers.end()));
    for (const auto& row : t.rows) csv.cells(row);
    if (!t.note.isEmpty()) csv.texts({t.note});
    if (t.sums) csv.cells(*t.sums);
}

} // namespace

QByteArray ReportToCsv(const ReportDocument& doc)
{
    Csv csv;
    for (const ReportBlock& block : doc.blocks) {
        csv.gap();
        if (const auto* box = std::get_if<ReportTitleBox>(&block)) {
            csv.texts({box->title});
            for (const auto& [label, value] : box->left) csv.texts({label, value});
            for (const auto& [label, value] : box->right) csv.texts({label, value});
        } else if (const auto* table = std::get_if<ReportTable>(&block)) {
            writeTable(csv, *table);
        } else {
            csv.texts({std::get<ReportParagraph>(block).text});
        }
    }
    if (!doc.pageFooter.empty()) csv.gap();
    for (const ReportParagraph& p : doc.pageFooter) csv.texts({p.text});
    return csv.bytes();
}

} // namespace zepora::reports
