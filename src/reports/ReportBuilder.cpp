/*
 * Turns a layout plus report datasets into a finished document. Builder walks the layout's bands
 * in order. Title bands become label/value boxes, text bands become paragraphs, and table bands
 * become one row per dataset row. A table's columns can also yield a sums row. Text is filled in
 * by expand, which replaces bracketed names through resolve: layout variables, the date values
 * StartDt, EndDt and Now, or row 0 of a dataset. Cells are formatted by FormatCell, using the
 * row's dUnit field.
 */
#include "reports/ReportBuilder.h"

#include "core/Gbk.h"
#include "reports/ReportFormats.h"

#include <QRegularExpression>

namespace zepora::reports {

namespace {

using serial::TDataSet;

FieldAmount fieldAt(const TDataSet* ds, std::size_t row, const QString& name)
{
    // A null dataset, an out-of-range row, an unknown field or a null value all give an empty
    // FieldAmount.
    if (!ds || row >= ds->rowCount()) return {};
    const int idx = ds->fieldIndex(name.toStdString());
    if (idx < 0) return {};
    const auto& v = ds->value(row, idx);
    if (!v) return {};
    switch (ds->fields()[static_cast<std::size_t>(idx)].type) {
    case TDataSet::Type::Text:
        // A text field holding a non-string value yields empty as well.
        if (const auto* s = std::get_if<std::string>(&*v)) return {FieldAmount::Kind::Text, *s, 0};
        return {};
    case TDataSet::Type::DateTime: return {FieldAmount::Kind::DateTime, {}, serial::asFloat(*v)};
    default: return {FieldAmount::Kind::Number, {}, serial::asFloat(*v)};
    }
}

// A column value: one field, or numeric fields joined by + and -.
FieldAmount evaluate(const TDataSet* ds, std::size_t row, const QString& expression)
{
    static const QRegularExpression term(QStringLiteral("([+-]?)\\s*([A-Za-z_][A-Za-z0-9_]*)"));
    auto it = term.globalMatch(expression);
    std::vector<std::pair<double, QString>> terms;
    while (it.hasNext()) {
        const auto m = it.next();
        terms.emplace_back(m.captured(1) == QLatin1String("-") ? -1.0 : 1.0, m.captured(2));
    }
    // A lone field without a leading minus keeps its own kind, so text and dates pass through
    // unchanged.
    if (terms.size() == 1 && terms[0].first > 0) return fieldAt(ds, row, terms[0].second);
    FieldAmount sum{FieldAmount::Kind::Number, {}, 0};
    // Otherwise every term is added as a number, so Qty-CloseQty with 10 and 4 gives 6. Characters
    // the pattern does not match are ignored.
    for (const auto& [sign, name] : terms) sum.number += sign * fieldAt(ds, row, name).number;
    return sum;
}

class Builder {
public:
    Builder(const ReportLayout& layout, const session::TReportData& data, double now, const QString& missingNote)
        : m_layout(layout), m_data(data), m_now(now), m_missingNote(missingNote)
    {
    }

    ReportDocument build()
    {
        ReportDocument doc;
        doc.pageWidthMm = m_layout.pageWidthMm;
        doc.pageHeightMm = m_layout.pageHeightMm;
        doc.marginMm = m_layout.marginMm;
        for (const LayoutBand& band : m_layout.bands) {
            switch (band.type) {
            case LayoutBand::Type::Title: doc.blocks.emplace_back(titleBox(band)); break;
            case LayoutBand::Type::Table: doc.blocks.emplace_back(table(band)); break;
            case LayoutBand::Type::Text: doc.blocks.emplace_back(paragraph(band)); break;
            }
            // The first title band's title becomes the document title.
            if (doc.title.isEmpty() && band.type == LayoutBand::Type::Title) doc.title = band.title;
        }
        for (const LayoutBand& band : m_layout.pageFooter) doc.pageFooter.push_back(paragraph(band));
        return doc;
    }

private:
    ReportTitleBox titleBox(const LayoutBand& band) const
    {
        ReportTitleBox box{band.title, {}, {}};
        for (const LayoutLine& l : band.left) box.left.emplace_back(l.label, expand(l.text, band.dataset, true));
        for (const LayoutLine& l : band.right) box.right.emplace_back(l.label, expand(l.text, band.dataset, true));
        return box;
    }

    ReportParagraph paragraph(const LayoutBand& band) const
    {
        return ReportParagraph{expand(band.text, band.dataset, true), band.bold, band.small};
    }

    ReportTable table(const LayoutBand& band) const
    {
        ReportTable t;
        t.heading = band.title;
        t.shadeHeader = band.shadeHeader;
        for (const LayoutColumn& c : band.columns) {
            // Headers and widths are filled in before the data check, so a table with a missing
            // dataset still shows its columns.
            t.headers.push_back(c.header);
            t.widths.push_back(c.width);
        }
        if (m_data.isMissing(band.dataset.toStdString())) {
            t.note = m_missingNote;
            return t;
        }
        const TDataSet* ds = m_data.find(band.dataset.toStdString());
        std::vector<double> sums(band.columns.size(), 0.0);
        // A dataset the report lacks leaves ds null, so the table has no rows and only zero sums.
        for (std::size_t row = 0; ds && row < ds->rowCount(); ++row) {
            std::vector<ReportCell> cells;
            // dUnit is read once per row and passed to every cell's format.
            const double dUnit = fieldAt(ds, row, QStringLiteral("dUnit")).number;
            for (std::size_t i = 0; i < band.columns.size(); ++i) {
                const LayoutColumn& c = band.columns[i];
                ReportCell cell = FormatCell(c.format, evaluate(ds, row, c.value), dUnit);
                if (c.blankZero && cell.kind == ReportCell::Kind::Number && cell.value == 0) cell = ReportCell{};
                if (!cell.text.isEmpty()) cell.text += c.suffix;
                // Sums add the formatted value after blankZero, and only for number cells.
                sums[i] += cell.kind == ReportCell::Kind::Number ? cell.value : 0.0;
                cells.push_back(std::move(cell));
            }
            t.rows.push_back(std::move(cells));
        }
        if (!band.sumsLabel.isEmpty()) t.sums = sumsRow(band, sums);
        return t;
    }

    static std::vector<ReportCell> sumsRow(const LayoutBand& band, const std::vector<double>& sums)
    {
        std::vector<ReportCell> row(band.columns.size());
        for (std::size_t i = 0; i < band.columns.size(); ++i) {
            const LayoutColumn& c = band.columns[i];
            if (c.sum) row[i] = FormatCell(c.format, {FieldAmount::Kind::Number, {}, sums[i]}, 0);
        }
        // The label goes in the first cell unless that column holds a sum; the band needs at least
        // one column.
        if (!band.columns.front().sum) row.front().text = band.sumsLabel;
        return row;
    }

    // Replaces "[Name]" and "[Name|format]"; data is inserted as it stands, never read as a template.
    QString expand(const QString& text, const QString& dataset, bool expandVariables) const
    {
        static const QRegularExpression field(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_.]*)(?:\\|([^\\]]*))?\\]"));
        QString out;
        qsizetype at = 0;
        for (auto it = field.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(at, m.capturedStart() - at);
            // Resolved values are pasted in as they are, and the search resumes after the match,
            // so brackets inside data are not expanded.
            out += resolve(m.captured(1), m.captured(2), dataset, expandVariables);
            at = m.capturedEnd();
        }
        return out + text.mid(at);
    }

    QString resolve(const QString& name, const QString& format, const QString& dataset, bool expandVariables) const
    {
        const QString variable = m_layout.variable(name);
        // Variables win over fields; their own bracketed names are expanded one level only, so a
        // variable inside a variable stays unexpanded.
        if (!variable.isNull()) return expandVariables ? expand(variable, dataset, false) : variable;
        FieldAmount value;
        if (name.compare(QLatin1String("StartDt"), Qt::CaseInsensitive) == 0)
            value = {FieldAmount::Kind::DateTime, {}, m_data.StartDt};
        else if (name.compare(QLatin1String("EndDt"), Qt::CaseInsensitive) == 0)
            value = {FieldAmount::Kind::DateTime, {}, m_data.EndDt};
        else if (name.compare(QLatin1String("Now"), Qt::CaseInsensitive) == 0)
            value = {FieldAmount::Kind::DateTime, {}, m_now};
        else if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot > 0)
            value = fieldAt(m_data.find(name.left(dot).toStdString()), 0, name.mid(dot + 1));
        else
            value = fieldAt(m_data.find(dataset.toStdString()), 0, name);
        const TDataSet* ds = m_data.find(dataset.toStdString());
        // dUnit always comes from row 0 of the band's dataset, even when the value came from
        // another dataset.
        return FormatCell(format, value, fieldAt(ds, 0, QStringLiteral("dUnit")).number).text;
    }

    const ReportLayout& m_layout;
    const session::TReportData& m_data;
    double m_now;
    QString m_missingNote;
};

} // namespace

bool ReportTable::hasHeader() const
{
    // True when any column has a non-empty header; the CSV writer uses this to skip the header
    // line.
    for (const QString& h : headers)
        if (!h.isEmpty()) return true;
    return false;
}

ReportDocument BuildReport(const ReportLayout& layout, const session::TReportData& data, double now,
                           const QString& missingNote)
{
    return Builder(layout, data, now, missingNote).build();
}

} // namespace zepora::reports
