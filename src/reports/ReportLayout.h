#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace zepora::reports {

// One column of a table band: header text, value (a field, or fields joined by + and -), the format
// it prints with, and whether the sums row adds it up.
struct LayoutColumn {
    QString header;
    QString value;
    QString format; // "", "text", "money", "number:N", "pattern:P", "price", "side", "fundtype", "date:P"
    QString suffix;
    double width = 1;
    bool sum = false;
    bool blankZero = false; // a figure of 0 prints nothing (a stop of 0 is no stop)
};

// A label and a text template ("[Field]", "[Dataset.Field]", "[Variable]", "[Now]", each with an
// optional "|format") on one line of a title band.
struct LayoutLine {
    QString label;
    QString text;
};

// One band of a layout, printed in order.
struct LayoutBand {
    enum class Type { Title, Table, Text };
    Type type = Type::Text;
    QString title;   // the title band's heading, or the heading above a table
    QString dataset; // the dataset the band's fields come from
    std::vector<LayoutLine> left, right;
    std::vector<LayoutColumn> columns;
    bool shadeHeader = true;
    QString sumsLabel; // a table's sums row starts with this; no sums row when empty
    QString text;      // a text band's template
    bool bold = false;
    bool small = false;
};

// A report layout: the page, variables of its own, the bands, and the page footer (text bands).
struct ReportLayout {
    QString name;
    double pageWidthMm = 210;
    double pageHeightMm = 297;
    double marginMm = 10;
    std::vector<std::pair<QString, QString>> variables;
    std::vector<LayoutBand> bands;
    std::vector<LayoutBand> pageFooter;
    QByteArray source; // the JSON text it was read from

    // A variable's text (name without regard to case); null when the layout has none.
    QString variable(const QString& name) const;
};

// Reads a layout from its JSON text; false with a message (and `layout` untouched) when the text is
// not a layout.
bool ParseLayout(const QByteArray& json, ReportLayout& layout, QString& error);

} // namespace zepora::reports
