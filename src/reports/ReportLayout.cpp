/*
 * Reads a report layout from JSON and checks it before anything uses it. ParseLayout checks the
 * syntax and the root object, reads the page with A4 defaults and bounds it, copies the variables,
 * then reads the bands and the page footer bands through readBands, readBand and readColumns. The
 * first failure stops parsing with a message that names the list and the band's number. Everything
 * is built in a local ReportLayout and moved into `layout` only on success.
 */
#include "reports/ReportLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zepora::reports {

namespace {

// Sizes a layout may ask for: a page up to the largest paper sheets, relative column widths up to a
// thousand times each other, numbers with up to ten decimals. A layout is a file users receive; a
// size beyond these would only make a print that cannot be laid out or takes the memory.
constexpr double kMaxPageMm = 2000;
constexpr double kMaxColumnWidth = 1000;
constexpr int kMaxDecimals = 10;

// Plain names must match exactly, letter case included. "number:N" needs an integer from 0 to 10,
// so "number:12" and "number:x" fail; any text after "pattern:" or "date:" passes.
bool knownFormat(const QString& f)
{
    static const char* const plain[] = {"", "text", "money", "price", "side", "fundtype"};
    for (const char* p : plain)
        if (f == QLatin1String(p)) return true;
    if (f.startsWith(QLatin1String("number:"))) {
        bool ok = false;
        const int decimals = f.mid(7).toInt(&ok);
        return ok && decimals >= 0 && decimals <= kMaxDecimals;
    }
    return f.startsWith(QLatin1String("pattern:")) || f.startsWith(QLatin1String("date:"));
}

bool within(double v, double lo, double hi)
{
    return v >= lo && v <= hi; // false for NaN too
}

// An entry that is not an object becomes a line with an empty label and text, not an error.
std::vector<LayoutLine> readLines(const QJsonArray& array)
{
    std::vector<LayoutLine> lines;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        lines.push_back(LayoutLine{o.value("label").toString(), o.value("text").toString()});
    }
    return lines;
}

bool readColumns(const QJsonArray& array, std::vector<LayoutColumn>& columns, QString& error)
{
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        LayoutColumn c;
        c.header = o.value("header").toString();
        c.value = o.value("value").toString();
        c.format = o.value("format").toString();
        c.suffix = o.value("suffix").toString();
        // A missing or non-numeric width counts as 1.
        c.width = o.value("width").toDouble(1);
        c.sum = o.value("sum").toBool(false);
        c.blankZero = o.value("blankZero").toBool(false);
        if (c.value.isEmpty()) {
            error = QStringLiteral("a column without a value");
            return false;
        }
        // Written as !(width > 0) so that NaN fails along with zero and negative widths; accepted
        // widths lie in (0, 1000].
        if (!knownFormat(c.format) || !(c.width > 0) || c.width > kMaxColumnWidth) {
            error = QStringLiteral("column %1: bad format or width").arg(c.value);
            return false;
        }
        columns.push_back(c);
    }
    // A missing or empty "columns" array fails here too.
    if (columns.empty()) error = QStringLiteral("a table without columns");
    return !columns.empty();
}

bool readBand(const QJsonObject& o, LayoutBand& band, QString& error)
{
    // These fields are read for every band type, whether that type uses them or not; shadeHeader
    // defaults to true.
    const QString type = o.value("type").toString();
    band.title = o.value("title").toString();
    band.dataset = o.value("dataset").toString();
    band.text = o.value("text").toString();
    band.bold = o.value("bold").toBool(false);
    band.small = o.value("small").toBool(false);
    band.shadeHeader = o.value("shadeHeader").toBool(true);
    band.sumsLabel = o.value("sums").toString();
    if (type == QLatin1String("title")) {
        band.type = LayoutBand::Type::Title;
        // Title lines are not checked: any label or text is accepted.
        band.left = readLines(o.value("left").toArray());
        band.right = readLines(o.value("right").toArray());
        return true;
    }
    if (type == QLatin1String("table")) {
        band.type = LayoutBand::Type::Table;
        if (band.dataset.isEmpty()) {
            error = QStringLiteral("a table without a dataset");
            return false;
        }
        return readColumns(o.value("columns").toArray(), band.columns, error);
    }
    if (type == QLatin1String("text")) {
        band.type = LayoutBand::Type::Text;
        return true;
    }
    // A band with no "type" fails here with empty quotes in the message.
    error = QStringLiteral("unknown band type \"%1\"").arg(type);
    return false;
}

// `what` names the list in messages and bands are counted from 1, e.g. "band 3: a column without a
// value".
bool readBands(const QJsonArray& array, std::vector<LayoutBand>& bands, const char* what, QString& error)
{
    for (int i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject()) {
            error = QStringLiteral("%1 %2: not an object").arg(QLatin1String(what)).arg(i + 1);
            return false;
        }
        LayoutBand band;
        QString why;
        if (!readBand(array.at(i).toObject(), band, why)) {
            error = QStringLiteral("%1 %2: %3").arg(QLatin1String(what)).arg(i + 1).arg(why);
            return false;
        }
        bands.push_back(std::move(band));
    }
    return true;
}

} // namespace

// A linear search; when two names differ only in letter case, the first one in the list wins.
QString ReportLayout::variable(const QString& name) const
{
    for (const auto& [key, value] : variables)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return QString();
}

bool ParseLayout(const QByteArray& json, ReportLayout& layout, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The offset is where the parser stopped in the JSON text.
        error = QStringLiteral("offset %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    // doc.object() is empty for an array root, so the isObject test is what rejects it.
    if (!doc.isObject() || !root.value("bands").isArray()) {
        error = QStringLiteral("not a report layout (no \"bands\")");
        return false;
    }
    ReportLayout read;
    read.name = root.value("name").toString();
    const QJsonObject page = root.value("page").toObject();
    read.pageWidthMm = page.value("width").toDouble(210);
    read.pageHeightMm = page.value("height").toDouble(297);
    read.marginMm = page.value("margin").toDouble(10);
    // Each side must be 50 to 2000 mm, and the margin at most a quarter of the shorter side, e.g.
    // 52.5 mm on 210 × 297.
    if (!within(read.pageWidthMm, 50, kMaxPageMm) || !within(read.pageHeightMm, 50, kMaxPageMm) ||
        !within(read.marginMm, 0, std::min(read.pageWidthMm, read.pageHeightMm) / 4)) {
        error = QStringLiteral("page size or margin out of range");
        return false;
    }
    const QJsonObject vars = root.value("variables").toObject();
    // A variable whose value is not a string gets empty text.
    for (auto it = vars.begin(); it != vars.end(); ++it) read.variables.emplace_back(it.key(), it.value().toString());
    // "bands" was checked to be an array above; a missing "pageFooter" reads as an empty array, so
    // the footer is optional.
    if (!readBands(root.value("bands").toArray(), read.bands, "band", error) ||
        !readBands(root.value("pageFooter").toArray(), read.pageFooter, "page footer", error))
        return false;
    read.source = json;
    layout = std::move(read);
    return true;
}

} // namespace zepora::reports
