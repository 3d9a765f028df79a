/*
 * Turns raw field values into printed ReportCells according to a layout's format string.
 * FormatCell chooses by format first and by value kind second: a "date:" format and "fundtype" win
 * over the value's kind, other text values print as converted text, and numbers go through picture
 * patterns handled by core::FormatFloatPattern. Cells made from numbers keep the raw value beside
 * the text, so outputs that carry figures do not have to parse it back.
 */
#include "reports/ReportFormats.h"

#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "core/NumberFormat.h"

#include <cmath>

namespace zepora::reports {

namespace {

constexpr char kMoneyPattern[] = "##,###,###,##0.00";

// Text fields arrive as code page 936 bytes and are converted to UTF-8 before they become a
// QString.
QString fromGbk(const std::string& text)
{
    return QString::fromStdString(core::GbkToUtf8(text));
}

// pattern(2) gives "##,###,###,##0.00"; pattern(0) has no decimal point at all.
QString pattern(int decimals)
{
    QString p = QStringLiteral("##,###,###,##0");
    if (decimals > 0) p += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return p;
}

QString formatted(const QString& picture, double v)
{
    return QString::fromStdString(core::FormatFloatPattern(picture.toStdString(), v));
}

// Fund type codes as the statements name them.
QString fundTypeName(const std::string& code)
{
    static const std::pair<const char*, const char*> names[] = {
        {"DP", "存款"}, {"WH", "取款"}, {"PL", "盈亏"}, {"PF", "仓息"},
        {"CF", "加工费"}, {"FC", "财务费用"}, {"AD", "调整"}, {"DV", "红利"},
    };
    for (const auto& [c, name] : names)
        if (code == c) return QString::fromUtf8(name);
    return fromGbk(code);
}

ReportCell numberCell(QString text, double v)
{
    return ReportCell{std::move(text), ReportCell::Kind::Number, v};
}

} // namespace

QString FormatMoneyCell(double value)
{
    // The picture always gets a value without a sign; the parentheses alone mark the negative.
    if (value < 0) return QLatin1Char('(') + formatted(QLatin1String(kMoneyPattern), std::fabs(value)) + QLatin1Char(')');
    return formatted(QLatin1String(kMoneyPattern), value);
}

int PriceDecimals(double dUnit)
{
    // A relative tolerance, so a stored pip size such as 0.010000001 still counts as 0.01.
    const auto near = [dUnit](double x) { return std::fabs(dUnit - x) < x * 1e-6; };
    if (near(0.0001)) return 4;
    if (near(0.01)) return 2;
    if (near(0.1)) return 1;
    return 4;
}

ReportCell FormatCell(const QString& format, const FieldAmount& value, double dUnit)
{
    // An empty value gives a Text cell with empty text.
    if (value.kind == FieldAmount::Kind::Empty) return ReportCell{};
    if (format.startsWith(QLatin1String("date:"))) {
        // A date-time of 0 prints blank but keeps the DateTime kind and its value.
        const QString text = value.number == 0 ? QString()
                                                : QString::fromStdString(core::FormatDateTime(
                                                      format.mid(5).toStdString(), value.number));
        return ReportCell{text, ReportCell::Kind::DateTime, value.number};
    }
    // Reads value.text whatever the value's kind.
    if (format == QLatin1String("fundtype")) return ReportCell{fundTypeName(value.text)};
    if (value.kind == FieldAmount::Kind::Text) return ReportCell{fromGbk(value.text)};
    const double v = value.number;
    if (format == QLatin1String("money")) return numberCell(FormatMoneyCell(v), v);
    if (format == QLatin1String("price")) return numberCell(formatted(pattern(PriceDecimals(dUnit)), v), v);
    // The decimals are what toInt returns for the text after "number:", which is 0 when that text
    // is not a number.
    if (format.startsWith(QLatin1String("number:"))) return numberCell(formatted(pattern(format.mid(7).toInt()), v), v);
    if (format.startsWith(QLatin1String("pattern:"))) return numberCell(formatted(format.mid(8), v), v);
    // A value of 0 prints the first character; any other value prints the second.
    if (format == QLatin1String("side")) return ReportCell{QString::fromUtf8(v == 0 ? "卖" : "买")};
    // With no matching format, a date-time value uses a fixed picture with '.' as the date
    // separator.
    if (value.kind == FieldAmount::Kind::DateTime)
        return ReportCell{QString::fromStdString(core::FormatDateTimeSep("yyyy/mm/dd hh:nn", '.', v)),
                          ReportCell::Kind::DateTime, v};
    // The fallback keeps up to 15 significant digits.
    return numberCell(QString::number(v, 'g', 15), v);
}

} // namespace zepora::reports
