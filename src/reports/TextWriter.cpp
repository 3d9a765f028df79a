/*
 * Renders a ReportDocument as aligned plain text. ReportToText first strips control characters
 * from a copy of the document, then writes each block as lines into a list: title boxes as two
 * padded columns, tables with column widths measured from the header, rows and sums, and
 * paragraphs as they are. All padding goes through DisplayWidth, which counts the listed wide
 * ranges as two columns, so columns stay aligned for Chinese text in a monospaced terminal font.
 */
#include "reports/ReportWriters.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace zepora::reports {

namespace {

bool wide(char32_t c)
{
    // Code points in these ranges count two columns. Everything else counts one, including
    // combining marks and emoji outside the ranges.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

QString padded(const QString& text, int width, bool right)
{
    // A text wider than the column is not cut; with no fill, it pushes the rest of the line right.
    // "中文" (width 4) padded to 6 gets two spaces.
    const QString fill(std::max(0, width - DisplayWidth(text)), QLatin1Char(' '));
    return right ? fill + text : text + fill;
}

QString rightTrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

void writeTitleBox(QStringList& out, const ReportTitleBox& box)
{
    out << box.title;
    int leftWidth = 0;
    const auto lineText = [](const std::pair<QString, QString>& l) {
        return l.first.isEmpty() ? l.second : l.first + QLatin1Char(' ') + l.second;
    };
    // Right-hand lines all start four columns past the widest left line. With left widths 8 and
    // 10, they start at column 14.
    for (const auto& l : box.left) leftWidth = std::max(leftWidth, DisplayWidth(lineText(l)));
    for (std::size_t i = 0; i < std::max(box.left.size(), box.right.size()); ++i) {
        const QString left = i < box.left.size() ? lineText(box.left[i]) : QString();
        const QString right = i < box.right.size() ? lineText(box.right[i]) : QString();
        out << rightTrimmed(padded(left, leftWidth + 4, false) + right);
    }
}

void writeTable(QStringList& out, const ReportTable& t)
{
    const std::size_t n = t.headers.size();
    std::vector<int> widths(n, 0);
    std::vector<bool> right(n, false);
    const auto measure = [&](const std::vector<ReportCell>& row) {
        // Cells past the header count are ignored. Once any measured cell in a column is
        // right-aligned, every line in that column is right-aligned, the header included.
        for (std::size_t c = 0; c < n && c < row.size(); ++c) {
            widths[c] = std::max(widths[c], DisplayWidth(row[c].text));
            if (row[c].rightAligned()) right[c] = true;
        }
    };
    if (t.hasHeader())
        for (std::size_t c = 0; c < n; ++c) widths[c] = DisplayWidth(t.headers[c]);
    for (const auto& row : t.rows) measure(row);
    if (t.sums) measure(*t.sums);
    const auto line = [&](const std::vector<QString>& texts, const std::vector<bool>& alignRight) {
        QString s;
        for (std::size_t c = 0; c < n; ++c) s += (c ? QStringLiteral("  ") : QString()) + padded(texts[c], widths[c], alignRight[c]);
        out << rightTrimmed(s);
    };
    const auto cells = [&](const std::vector<ReportCell>& row) {
        std::vector<QString> texts(n);
        for (std::size_t c = 0; c < n && c < row.size(); ++c) texts[c] = row[c].text;
        line(texts, right);
    };
    if (!t.heading.isEmpty()) out << t.heading;
    int total = 0;
    for (int w : widths) total += w;
    // Columns are two spaces apart, so widths 4, 6 and 3 give a rule of 13 + 4 = 17 dashes.
    total += 2 * int(n > 0 ? n - 1 : 0);
    if (t.hasHeader()) {
        line(t.headers, right);
        out << QString(total, QLatin1Char('-'));
    }
    for (const auto& row : t.rows) cells(row);
    if (!t.note.isEmpty()) out << t.note;
    if (t.sums) {
        out << QString(total, QLatin1Char('-'));
        cells(*t.sums);
    }
}

// The document with no control character in any text: a name holding an escape sequence or a line
// break must neither drive the reader's terminal nor break the columns.
ReportDocument cleaned(ReportDocument doc)
{
    // Table and title box texts lose their line breaks as well, since a break would split the
    // columns; paragraphs keep theirs.
    const auto clean = [](QString& s) { s = WithoutControls(s, false); };
    for (ReportBlock& block : doc.blocks) {
        if (auto* box = std::get_if<ReportTitleBox>(&block)) {
            clean(box->title);
            for (auto* lines : {&box->left, &box->right})
                for (auto& [label, value] : *lines) clean(label), clean(value);
        } else if (auto* t = std::get_if<ReportTable>(&block)) {
            clean(t->heading), clean(t->note);
            for (QString& h : t->headers) clean(h);
            for (auto& row : t->rows)
                for (ReportCell& c : row) clean(c.text);
            if (t->sums)
                for (ReportCell& c : *t->sums) clean(c.text);
        } else {
            auto& p = std::get<ReportParagraph>(block);
            p.text = WithoutControls(p.text, true);
        }
    }
    for (ReportParagraph& p : doc.pageFooter) p.text = WithoutControls(p.text, true);
    return doc;
}

} // namespace

int DisplayWidth(const QString& text)
{
    int width = 0;
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is counted once.
    for (char32_t c : text.toUcs4()) width += wide(c) ? 2 : 1;
    return width;
}

QByteArray ReportToText(const ReportDocument& original)
{
    const ReportDocument doc = cleaned(original);
    QStringList out;
    for (const ReportBlock& block : doc.blocks) {
        // One empty line between blocks, and none before the first.
        if (!out.isEmpty()) out << QString();
        if (const auto* box = std::get_if<ReportTitleBox>(&block))
            writeTitleBox(out, *box);
        else if (const auto* table = std::get_if<ReportTable>(&block))
            writeTable(out, *table);
        else
            out << std::get<ReportParagraph>(block).text;
    }
    if (!doc.pageFooter.empty()) out << QString();
    for (const ReportParagraph& p : doc.pageFooter) out << p.text;
    // The joined lines end with a final line feed, and toUtf8 adds no byte-order mark.
    return (out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace zepora::reports
