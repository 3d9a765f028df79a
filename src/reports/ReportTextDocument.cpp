/*
 * Writes a ReportDocument into a QTextDocument through a cursor; both the pager and the HTML
 * export build their text this way. PrepareReportDocument goes first and sets the default font, a
 * zero document margin and the title. WriteReportBody then writes the blocks in order, turning
 * title boxes and tables into QTextTables and paragraphs into blocks, while WriteReportFooter
 * writes only the footer paragraphs. All text takes its font from ReportFont.
 */
#include "reports/ReportTextDocument.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace zepora::reports {

namespace {

const QColor kHeaderShade(0xd9, 0xd9, 0xd9);
const QColor kGridLine(0xa0, 0xa0, 0xa0);

// Italic is used for a table's note.
QTextCharFormat charFormat(double pointSize, bool bold = false, bool italic = false)
{
    QTextCharFormat f;
    f.setFont(ReportFont(pointSize));
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    return f;
}

// Reusing an empty block keeps a blank line off the top of the document and out of the gap after
// each table.
void newBlock(QTextCursor& cursor, double topMargin, Qt::Alignment align = Qt::AlignLeft)
{
    QTextBlockFormat b;
    b.setTopMargin(topMargin);
    b.setAlignment(align);
    // An empty block (the document's first, or the one after a table) is used as it is.
    if (cursor.block().text().isEmpty() && !cursor.currentTable())
        cursor.setBlockFormat(b);
    else
        cursor.insertBlock(b);
}

// Shading is set through the cell's format, and an invalid colour means none; the alignment is set
// on the cell's first block before the text goes in.
void writeCell(QTextTable* table, int row, int column, const QString& text, const QTextCharFormat& format,
               Qt::Alignment align, const QColor& shade = QColor())
{
    QTextTableCell cell = table->cellAt(row, column);
    if (shade.isValid()) {
        QTextCharFormat cf = cell.format();
        cf.setBackground(shade);
        cell.setFormat(cf);
    }
    QTextCursor c = cell.firstCursorPosition();
    QTextBlockFormat b = c.blockFormat();
    b.setAlignment(align);
    c.setBlockFormat(b);
    c.insertText(text, format);
}

// Widths become percentages of the full width, e.g. {1.2, 1} gives about 54.5% and 45.5%.
QTextTableFormat tableFormat(const std::vector<double>& widths, double border, const QColor& color = Qt::black)
{
    QTextTableFormat f;
    f.setBorder(border);
    f.setBorderBrush(color);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderCollapse(true);
    f.setCellPadding(2);
    f.setCellSpacing(0);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    double total = 0;
    for (double w : widths) total += w;
    QList<QTextLength> constraints;
    for (double w : widths) constraints << QTextLength(QTextLength::PercentageLength, 100.0 * w / total);
    f.setColumnWidthConstraints(constraints);
    f.setTopMargin(4);
    return f;
}

void writeTitleBox(QTextCursor& cursor, const ReportTitleBox& box)
{
    // One row for the title plus one per line of the longer side, e.g. 3 left and 2 right lines
    // give 4 rows; the shorter side's remaining cells stay empty.
    const int lines = int(std::max(box.left.size(), box.right.size()));
    QTextTable* table = cursor.insertTable(lines + 1, 2, tableFormat({1.2, 1}, 1));
    // The title row spans both columns.
    table->mergeCells(0, 0, 1, 2);
    writeCell(table, 0, 0, box.title, charFormat(14, true), Qt::AlignHCenter);
    const auto side = [&](const std::vector<std::pair<QString, QString>>& list, int column) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            QTextCursor c = table->cellAt(int(i) + 1, column).firstCursorPosition();
            // The label prints in bold with a trailing space, and is left out when empty.
            if (!list[i].first.isEmpty()) c.insertText(list[i].first + QLatin1Char(' '), charFormat(9, true));
            c.insertText(list[i].second, charFormat(9));
        }
    };
    side(box.left, 0);
    side(box.right, 1);
    QTextTableFormat f = table->format();
    f.setCellPadding(3);
    table->setFormat(f);
}

void writeTable(QTextCursor& cursor, const ReportTable& t)
{
    if (!t.heading.isEmpty()) {
        newBlock(cursor, 8);
        cursor.insertText(t.heading, charFormat(10, true));
    }
    const int columns = int(t.headers.size());
    const int header = t.hasHeader() ? 1 : 0;
    // Header, data rows, note and sums, e.g. a header, 5 rows and a sums row with no note make 7
    // rows; the column count comes from the headers.
    const int rows = header + int(t.rows.size()) + (t.sums ? 1 : 0) + (t.note.isEmpty() ? 0 : 1);
    // With no rows at all no table is inserted, but a heading written above stays.
    if (rows == 0) return;
    QTextTable* table = cursor.insertTable(rows, columns, tableFormat(t.widths, 1, kGridLine));
    if (header) {
        QTextTableFormat f = table->format();
        // A header row repeats at the top of each page when the table runs across pages.
        f.setHeaderRowCount(1);
        table->setFormat(f);
        for (int c = 0; c < columns; ++c)
            writeCell(table, 0, c, t.headers[std::size_t(c)], charFormat(8, true), Qt::AlignHCenter,
                      t.shadeHeader ? kHeaderShade : QColor());
    }
    int r = header;
    const auto writeRow = [&](const std::vector<ReportCell>& cells, bool bold) {
        // Cells beyond the header count are dropped, and a short row leaves its last cells blank.
        for (int c = 0; c < columns && c < int(cells.size()); ++c) {
            const ReportCell& cell = cells[std::size_t(c)];
            writeCell(table, r, c, cell.text, charFormat(8, bold), cell.rightAligned() ? Qt::AlignRight : Qt::AlignLeft);
        }
        ++r;
    };
    for (const auto& row : t.rows) writeRow(row, false);
    if (!t.note.isEmpty()) {
        // The note spans every column, centred and in italics, after the data rows and before the
        // sums.
        table->mergeCells(r, 0, 1, columns);
        writeCell(table, r++, 0, t.note, charFormat(8, false, true), Qt::AlignHCenter);
    }
    // The sums row prints in bold and comes last.
    if (t.sums) writeRow(*t.sums, true);
}

void writeParagraph(QTextCursor& cursor, const ReportParagraph& p, double topMargin)
{
    newBlock(cursor, topMargin);
    // Paragraphs print at 8 points, small ones at 7.
    cursor.insertText(p.text, charFormat(p.small ? 7 : 8, p.bold));
}

// After a table the cursor sits in the block that follows it; keep that one for the next block.
void leaveTable(QTextCursor& cursor)
{
    // Writing always appends, so the block after the last table is also the document's last block.
    cursor.movePosition(QTextCursor::End);
}

} // namespace

QFont ReportFont(double pointSize)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSizeF(pointSize);
    f.setStyleHint(QFont::SansSerif);
    // Without hinting, glyph outlines are not snapped to the grid, so text widths stay the same at
    // every resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    // Every property is the report's own: nothing is taken from the application's font, so a print
    // comes out the same from the terminal and from zepora-cli.
    f.setResolveMask(QFont::AllPropertiesResolved);
    return f;
}

void PrepareReportDocument(QTextDocument& textDoc, const ReportDocument& doc)
{
    // Must run on a fresh document before anything is written, so every block picks up this font.
    textDoc.setDefaultFont(ReportFont());
    textDoc.setDocumentMargin(0);
    textDoc.setUndoRedoEnabled(false);
    textDoc.setMetaInformation(QTextDocument::DocumentTitle, doc.title);
}

void WriteReportBody(QTextCursor& cursor, const ReportDocument& doc)
{
    // One edit block: the document is laid out once at the end, not after every cell.
    cursor.beginEditBlock();
    // Only title boxes and tables need leaveTable; a paragraph already leaves the cursor at the
    // end of its own block.
    for (const ReportBlock& block : doc.blocks) {
        if (const auto* box = std::get_if<ReportTitleBox>(&block)) {
            newBlock(cursor, 0);
            writeTitleBox(cursor, *box);
        } else if (const auto* table = std::get_if<ReportTable>(&block)) {
            newBlock(cursor, 4);
            writeTable(cursor, *table);
        } else {
            writeParagraph(cursor, std::get<ReportParagraph>(block), 6);
            continue;
        }
        leaveTable(cursor);
    }
    cursor.endEditBlock();
}

void WriteReportFooter(QTextCursor& cursor, const ReportDocument& doc)
{
    cursor.beginEditBlock();
    bool first = true;
    for (const ReportParagraph& p : doc.pageFooter) {
        // The first footer paragraph gets no top margin, so the measured footer height is its text
        // alone; later ones get 2.
        writeParagraph(cursor, p, first ? 0 : 2);
        first = false;
    }
    cursor.endEditBlock();
}

} // namespace zepora::reports
