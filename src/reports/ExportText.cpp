/*
 * Makes report text safe for export: control characters are replaced, and texts a spreadsheet
 * would read as a formula get a leading apostrophe.
 */
#include "reports/ReportWriters.h"

#include <QRegularExpression>

namespace zepora::reports {

namespace {

bool isControl(char16_t c)
{
    // C0 controls, DEL and the C1 range 0x80 to 0x9F.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A text that a spreadsheet reads as a plain figure ("-1,234.50", "+3%"): its sign starts no formula.
bool plainFigure(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral(R"(^[-+]?\d[\d,]*(\.\d+)?%?$)"));
    return figure.match(text).hasMatch();
}

} // namespace

QString WithoutControls(const QString& text, bool keepLineBreaks)
{
    QString out = text;
    for (QChar& c : out)
        if (isControl(c.unicode()) && !(keepLineBreaks && c == QLatin1Char('\n'))) c = QChar(0xFFFD);
    return out;
}

QString SpreadsheetText(const QString& text)
{
    static const QString starters = QStringLiteral("=+-@\t\r");
    // Checked on the raw text, so "=SUM(A1)" becomes "'=SUM(A1)" while "-1,234.50" stays as is; a
    // leading tab or CR also earns the apostrophe before it is replaced.
    const bool formula = !text.isEmpty() && starters.contains(text.front()) && !plainFigure(text);
    const QString clean = WithoutControls(text, false);
    return formula ? QLatin1Char('\'') + clean : clean;
}

} // namespace zepora::reports
