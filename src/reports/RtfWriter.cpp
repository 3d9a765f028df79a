/*
 * Turns a ReportDocument into one RTF byte string. Rtf holds the usable width (page width less
 * both margins) and the growing output, and writeTitleBox and writeTable turn blocks into bordered
 * table rows through Rtf::row. Every text passes through run and escaped, so braces, backslashes
 * and non-ASCII characters never reach the output raw. ReportToRtf writes the header and page
 * setup, then the blocks in document order, then the footer paragraphs.
 */
#include "reports/ReportWriters.h"

#include <QList>

#include <cmath>

namespace zepora::reports {

namespace {

// There are 1440 twips per inch and 25.4 mm per inch, so 10 mm gives 566.9, rounded to 567 twips.
constexpr double kTwipsPerMm = 1440 / 25.4;

int twips(double mm)
{
    return int(std::lround(mm * kTwipsPerMm));
}

// One character beyond ASCII as its Unicode value (UTF-16 units, signed); \uc1 in the header says
// one fallback character follows each, here "?" written as \'3f, the form every reader skips cleanly.
QByteArray unicodeEscape(char32_t c)
{
    QByteArray out;
    const QString utf16 = QString::fromUcs4(&c, 1);
    for (QChar unit : utf16) out += "\\u" + QByteArray::number(int(static_cast<std::int16_t>(unit.unicode()))) + "\\'3f";
    return out;
}

// Backslash and braces are escaped and line feeds become \line. Printable ASCII passes as it is,
// and any other character below 0x20, such as a tab or a carriage return, is left out.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (char32_t c : text.toUcs4()) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x80) {
            out += char(c);
        } else if (c >= 0x80) {
            out += unicodeEscape(c);
        }
    }
    return out;
}

// A braced group, so the size and the bold or italic end with the text. Sizes are in half-points:
// 16 prints at 8 pt and 28 at 14 pt.
QByteArray run(const QString& text, int halfPoints, bool bold = false, bool italic = false)
{
    QByteArray out = "{\\fs" + QByteArray::number(halfPoints);
    if (bold) out += "\\b";
    if (italic) out += "\\i";
    return out + " " + escaped(text) + "}";
}

class Rtf {
public:
    explicit Rtf(const ReportDocument& doc) : m_width(twips(doc.pageWidthMm - 2 * doc.marginMm)) {}

    // One table row of cells with relative widths; `shade` colours the cells grey.
    void row(const std::vector<QByteArray>& cells, const std::vector<double>& widths, const std::vector<bool>& right,
             bool shade, bool border)
    {
        // Widths are relative, and \cellx takes each cell's right edge, so the edges are running
        // sums scaled to the usable width. Widths {1.2, 1} on 10000 twips give edges 5455 and
        // 10000. `right` needs an entry for each cell.
        double total = 0;
        for (double w : widths) total += w;
        m_out += "\\trowd\\trgaph57\\trleft0";
        double at = 0;
        for (double w : widths) {
            if (border)
                m_out += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
            // Colour table entry 2 is the grey declared in ReportToRtf's header.
            if (shade) m_out += "\\clcbpat2";
            at += w;
            m_out += "\\cellx" + QByteArray::number(int(std::lround(m_width * at / total)));
        }
        m_out += "\n";
        for (std::size_t i = 0; i < cells.size(); ++i)
            m_out += QByteArray("\\pard\\intbl") + (right[i] ? "\\qr " : "\\ql ") + cells[i] + "\\cell\n";
        m_out += "\\row\n";
    }

    void paragraph(const QByteArray& content, int spaceBefore = 0)
    {
        m_out += "\\pard\\plain\\sb" + QByteArray::number(spaceBefore) + " " + content + "\\par\n";
    }

    QByteArray& out() { return m_out; }

private:
    int m_width;
    QByteArray m_out;
};

void writeTitleBox(Rtf& rtf, const ReportTitleBox& box)
{
    // The title is one full-width cell, centred and bold at 14 pt. The label lines follow as
    // two-cell rows split 1.2 to 1, and the shorter side gets empty cells.
    rtf.row({"\\qc " + run(box.title, 28, true)}, {1}, {false}, false, true);
    const auto lineText = [](const std::pair<QString, QString>& l) {
        return (l.first.isEmpty() ? QByteArray() : run(l.first + QLatin1Char(' '), 18, true)) + run(l.second, 18);
    };
    for (std::size_t i = 0; i < std::max(box.left.size(), box.right.size()); ++i) {
        const QByteArray left = i < box.left.size() ? lineText(box.left[i]) : QByteArray();
        const QByteArray right = i < box.right.size() ? lineText(box.right[i]) : QByteArray();
        rtf.row({left, right}, {1.2, 1}, {false, false}, false, true);
    }
}

void writeTable(Rtf& rtf, const ReportTable& t)
{
    if (!t.heading.isEmpty()) rtf.paragraph(run(t.heading, 20, true), 160);
    const std::size_t n = t.headers.size();
    const std::vector<bool> left(n, false);
    if (t.hasHeader()) {
        std::vector<QByteArray> cells;
        for (const QString& h : t.headers) cells.push_back("\\qc " + run(h, 16, true));
        rtf.row(cells, t.widths, left, t.shadeHeader, true);
    }
    const auto cells = [&](const std::vector<ReportCell>& row, bool bold) {
        std::vector<QByteArray> out;
        std::vector<bool> right;
        // Each row is filled out to the header count: missing cells print empty and extra ones are
        // dropped.
        for (std::size_t c = 0; c < n; ++c) {
            out.push_back(c < row.size() ? run(row[c].text, 16, bold) : QByteArray());
            right.push_back(c < row.size() && row[c].rightAligned());
        }
        rtf.row(out, t.widths, right, false, true);
    };
    for (const auto& row : t.rows) cells(row, false);
    // The note is a single italic cell spanning the table, placed between the rows and the bold
    // sums row.
    if (!t.note.isEmpty()) rtf.row({"\\qc " + run(t.note, 16, false, true)}, {1}, {false}, false, true);
    if (t.sums) cells(*t.sums, true);
}

} // namespace

QByteArray ReportToRtf(const ReportDocument& doc)
{
    Rtf rtf(doc);
    QByteArray& out = rtf.out();
    out += "{\\rtf1\\ansi\\ansicpg936\\uc1\\deff0\n"
           "{\\fonttbl{\\f0\\fnil\\fcharset134 WenQuanYi Micro Hei;}}\n"
           "{\\colortbl;\\red0\\green0\\blue0;\\red217\\green217\\blue217;}\n";
    out += "\\paperw" + QByteArray::number(twips(doc.pageWidthMm)) + "\\paperh" +
           QByteArray::number(twips(doc.pageHeightMm));
    const QByteArray margin = QByteArray::number(twips(doc.marginMm));
    out += "\\margl" + margin + "\\margr" + margin + "\\margt" + margin + "\\margb" + margin + "\n";
    for (const ReportBlock& block : doc.blocks) {
        if (const auto* box = std::get_if<ReportTitleBox>(&block))
            writeTitleBox(rtf, *box);
        else if (const auto* table = std::get_if<ReportTable>(&block))
            writeTable(rtf, *table);
        else {
            const auto& p = std::get<ReportParagraph>(block);
            rtf.paragraph(run(p.text, p.small ? 14 : 16, p.bold), 120);
        }
    }
    // The page footer is written once, at the end, as ordinary paragraphs rather than as an RTF
    // page footer.
    for (const ReportParagraph& p : doc.pageFooter) rtf.paragraph(run(p.text, p.small ? 14 : 16, p.bold), 120);
    out += "}\n";
    return out;
}

} // namespace zepora::reports
