#pragma once

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace zepora::reports {

// One cell as it prints, with the figure behind it for outputs that carry raw values.
struct ReportCell {
    enum class Kind { Text, Number, DateTime };
    QString text;
    Kind kind = Kind::Text;
    double value = 0; // numbers and date-times (day count)
    bool rightAligned() const { return kind == Kind::Number; }
};

// The framed box at the top: a title and label/value lines in two columns.
struct ReportTitleBox {
    QString title;
    std::vector<std::pair<QString, QString>> left, right;
};

// A table: optional heading, header row (shaded or not), rows, optional sums row; `note` replaces the
// rows of a section whose data could not be fetched.
struct ReportTable {
    QString heading;
    std::vector<QString> headers;
    std::vector<double> widths; // relative
    bool shadeHeader = true;
    std::vector<std::vector<ReportCell>> rows;
    std::optional<std::vector<ReportCell>> sums;
    QString note;
    bool hasHeader() const;
};

struct ReportParagraph {
    QString text;
    bool bold = false;
    bool small = false;
};

using ReportBlock = std::variant<ReportTitleBox, ReportTable, ReportParagraph>;

// A finished report, the one source of every output: the page, the blocks in order and the page footer.
struct ReportDocument {
    QString title;
    double pageWidthMm = 210;
    double pageHeightMm = 297;
    double marginMm = 10;
    std::vector<ReportBlock> blocks;
    std::vector<ReportParagraph> pageFooter;
};

} // namespace zepora::reports
