/*
 * Checks case by case how FormatCell and FormatMoneyCell turn a FieldAmount and a format name into
 * a ReportCell's text, kind and raw value.
 */
#include "reports/ReportFormats.h"

#include "core/DateTimeUtils.h"

#include <gtest/gtest.h>

using namespace zepora::reports;

namespace {

QString cellText(const char* format, double v, double dUnit = 0)
{
    // Formats a Number amount with the given format name and pip size and keeps only the text.
    return FormatCell(QString::fromLatin1(format), {FieldAmount::Kind::Number, {}, v}, dUnit).text;
}

} // namespace

TEST(ReportFormats, moneyPrintsNegativeValuesInParentheses)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-1234.5, "(1,234.50)"}, {0, "0.00"},           {1234567.891, "1,234,567.89"},
        {-0.004, "(0.00)"},      {-12.345, "(12.35)"}, {1000, "1,000.00"},
    };
    // Money rounds to two decimals with thousands separators and wraps any negative value in
    // parentheses, even one that rounds to zero: -0.004 prints (0.00), and -12.345 must print
    // (12.35).
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMoneyCell(c.value), QString::fromLatin1(c.text)) << c.value;
        const ReportCell cell = FormatCell(QStringLiteral("money"), {FieldAmount::Kind::Number, {}, c.value}, 0);
        EXPECT_EQ(cell.text, QString::fromLatin1(c.text));
        EXPECT_EQ(cell.kind, ReportCell::Kind::Number);
        EXPECT_EQ(cell.value, c.value); // the raw figure stays with the cell
    }
}

TEST(ReportFormats, pricesTakeTheirDecimalsFromThePipSize)
{
    const struct {
        double dUnit;
        const char* text;
    } cases[] = {
        {0.0001, "1.2346"}, {0.01, "1.23"}, {0.1, "1.2"}, {0.001, "1.2346"}, {1, "1.2346"}, {0, "1.2346"},
    };
    // The pip size sets the decimals: 0.01 gives two and 0.1 gives one, while 0.0001, 0.001, 1 and
    // 0 all give the four-decimal 1.2346.
    for (const auto& c : cases) EXPECT_EQ(cellText("price", 1.23456, c.dUnit), QString::fromLatin1(c.text)) << c.dUnit;
    EXPECT_EQ(cellText("price", 1950.5, 0.01), QStringLiteral("1,950.50"));
}

TEST(ReportFormats, numbersSidesAndDates)
{
    // number:N fixes N decimals, and the pattern drops unused optional decimals. side prints 卖
    // only for 0 and 买 for any other value, 7 included.
    EXPECT_EQ(cellText("number:0", 2500), QStringLiteral("2,500"));
    EXPECT_EQ(cellText("number:4", -1.5), QStringLiteral("-1.5000"));
    EXPECT_EQ(cellText("pattern:#,##0.##", 2.5), QStringLiteral("2.5"));
    EXPECT_EQ(cellText("pattern:#,##0.##", 2), QStringLiteral("2"));
    EXPECT_EQ(cellText("side", 0), QString::fromUtf8("卖"));
    EXPECT_EQ(cellText("side", 1), QString::fromUtf8("买"));
    EXPECT_EQ(cellText("side", 7), QString::fromUtf8("买"));

    const double dt = zepora::core::EncodeDateTime(2024, 3, 5, 14, 7);
    const ReportCell date = FormatCell(QStringLiteral("date:mm/dd/yyyy hh:nn am/pm"), {FieldAmount::Kind::DateTime, {}, dt}, 0);
    EXPECT_EQ(date.text, QStringLiteral("03/05/2024 02:07 pm"));
    EXPECT_EQ(date.kind, ReportCell::Kind::DateTime);
    // A zero date prints as empty text.
    EXPECT_TRUE(FormatCell(QStringLiteral("date:mm/dd/yyyy"), {FieldAmount::Kind::DateTime, {}, 0}, 0).text.isEmpty());
    EXPECT_EQ(FormatCell(QStringLiteral("fundtype"), {FieldAmount::Kind::Text, "WH", 0}, 0).text, QString::fromUtf8("取款"));
    // Texts are code page 936 bytes.
    EXPECT_EQ(FormatCell(QString(), {FieldAmount::Kind::Text, "\xBB\xC6\xBD\xF0", 0}, 0).text, QString::fromUtf8("黄金"));
    // A default FieldAmount formats as empty text, even under money.
    EXPECT_TRUE(FormatCell(QStringLiteral("money"), {}, 0).text.isEmpty());
}
