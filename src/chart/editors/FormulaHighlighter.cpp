/*
 * Colours formula text line by line. The constructor sorts the engine's known names into functions
 * (those with an implementation) and data names. scan walks a line from left to right and reports
 * each coloured run to a callback. highlightBlock turns those runs into formats, and KindAt names
 * the kind at a position through the same scan, so the two always agree.
 */
#include "chart/editors/FormulaHighlighter.h"

#include "formula/compiler/TFunclist.h"

namespace zepora::chart {

FormulaHighlighter::FormulaHighlighter(QTextDocument* document, const formula::TFunclist& functions)
    : QSyntaxHighlighter(document)
{
    // Names are stored upper-cased so lookups ignore case; a name without an implementation counts
    // as data.
    for (const std::string& name : functions.Names()) {
        const QString upper = QString::fromStdString(name).toUpper();
        (functions.HasImplementation(name) ? m_functions : m_data).insert(upper);
    }
    m_formats[Function].setForeground(QColor(0, 0, 160));
    m_formats[Function].setFontWeight(QFont::Bold);
    m_formats[Data].setForeground(QColor(128, 0, 128));
    m_formats[Number].setForeground(QColor(0, 110, 110));
    m_formats[Text].setForeground(QColor(170, 60, 0));
    m_formats[Comment].setForeground(QColor(0, 128, 0));
    m_formats[Comment].setFontItalic(true);
}

FormulaHighlighter::Kind FormulaHighlighter::wordKind(const QString& word) const
{
    const QString upper = word.toUpper();
    if (m_functions.contains(upper))
        return Function;
    return m_data.contains(upper) ? Data : None;
}

template <class F> void FormulaHighlighter::scan(const QString& line, F&& mark) const
{
    const QString trimmed = line.trimmed();
    // A line whose first non-blank character is "*" or "#" is coloured whole as a comment,
    // including any leading spaces.
    if (trimmed.startsWith(QLatin1Char('*')) || trimmed.startsWith(QLatin1Char('#'))) {
        mark(0, int(line.size()), Comment);
        return;
    }
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@'); };
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        const QChar c = line[i];
        int end = i + 1;
        // An unclosed quote colours to the end of the line: "'abc" is one text run of four
        // characters.
        if (c == QLatin1Char('\'')) {
            while (end < n && line[end] != QLatin1Char('\''))
                ++end;
            end = std::min(end + 1, n);
            mark(i, end - i, Text);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && line[i + 1].isDigit())) {
            while (end < n && (line[end].isDigit() || line[end] == QLatin1Char('.')))
                ++end;
            mark(i, end - i, Number);
        } else if (c.isLetter() && c.unicode() < 128) {
            while (end < n && isWord(line[end]))
                ++end;
            if (const Kind kind = wordKind(line.mid(i, end - i)); kind != None)
                mark(i, end - i, kind);
        } else if (isWord(c)) {
            while (end < n && isWord(line[end]))
                ++end;
        }
        i = end;
    }
}

void FormulaHighlighter::highlightBlock(const QString& text)
{
    scan(text, [this](int start, int count, Kind kind) { setFormat(start, count, m_formats[kind]); });
}

QString FormulaHighlighter::KindAt(const QString& line, int position) const
{
    // Indexed in Kind order, with None first as the empty string.
    static const char* const names[] = {"", "function", "data", "number", "text", "comment"};
    QString found;
    scan(line, [&](int start, int count, Kind kind) {
        // Runs never overlap, so at most one matches. A position between runs or past the end
        // leaves `found` empty.
        if (position >= start && position < start + count)
            found = QString::fromLatin1(names[kind]);
    });
    return found;
}

} // namespace zepora::chart
