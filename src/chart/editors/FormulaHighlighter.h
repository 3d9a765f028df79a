#pragma once

#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace zepora::formula {
class TFunclist;
}

namespace zepora::chart {

// Colours a formula as the user types it: function names, the data and header names the runtime
// supplies, numbers, quoted texts and comment lines ("*" or "#" first).
class FormulaHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    FormulaHighlighter(QTextDocument* document, const formula::TFunclist& functions);

    // The kind a word of a line is coloured as (tests): "function", "data", "number", "text", "comment"
    // or empty.
    QString KindAt(const QString& line, int position) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    enum Kind { None, Function, Data, Number, Text, Comment };
    // Calls `mark` for every coloured run of the line, in order.
    template <class F> void scan(const QString& line, F&& mark) const;
    Kind wordKind(const QString& word) const;

    QSet<QString> m_functions; // upper case
    QSet<QString> m_data;      // upper case
    QTextCharFormat m_formats[6];
};

} // namespace zepora::chart
