/*
 * Reads and rewrites "name=value" header lines in a plain-text editor. findLine locates the first
 * matching block and both accessors build on it, so a duplicated name only ever affects its first
 * line. Edits go through a QTextCursor on the document, so they enter the undo history and emit
 * textChanged.
 */
#include "chart/editors/FormulaLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace zepora::chart {
namespace {

QTextBlock findLine(const QPlainTextEdit& memo, const QString& name)
{
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const int eq = text.indexOf(QLatin1Char('='));
        // Only the trimmed text before the first "=" is the name, so a line without "=" never
        // matches.
        if (eq >= 0 && text.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    }
    return {};
}

} // namespace

QString PairValue(const QPlainTextEdit& memo, const QString& name, bool* found)
{
    const QTextBlock b = findLine(memo, name);
    if (found)
        *found = b.isValid();
    // The value starts right after the first "=" and is kept untrimmed, with any trailing ";".
    return b.isValid() ? b.text().mid(b.text().indexOf(QLatin1Char('=')) + 1) : QString();
}

void SetPairValue(QPlainTextEdit& memo, const QString& name, const QString& value)
{
    const QString line = name + QLatin1Char('=') + value;
    QTextBlock b = findLine(memo, name);
    QTextCursor cursor(memo.document());
    if (b.isValid()) {
        cursor.setPosition(b.position());
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(line);
        return;
    }
    cursor.movePosition(QTextCursor::End);
    // A last line that holds text gets a new line after it; an empty last line is filled instead.
    if (!cursor.block().text().isEmpty())
        cursor.insertBlock();
    cursor.insertText(line);
}

QString WithoutSemicolon(const QString& value)
{
    return value.endsWith(QLatin1Char(';')) ? value.chopped(1) : value;
}

} // namespace zepora::chart
