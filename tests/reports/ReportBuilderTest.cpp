#include "ReportFixtures.h"

#include "core/DateTimeUtils.h"
#include "reports/BuiltInLayout.h"
#include "reports/ReportBuilder.h"

#include <gtest/gtest.h>

using namespace zepora;
using namespace zepora::reports;
using session::TReportKind;
using test::ReportSession;
using test::kNote;
using test::u;

namespace {

ReportLayout builtIn()
{
    ReportLayout layout;
    QString error;
    EXPECT_TRUE(ParseLayout(BuiltInLayoutJson(), layout, error)) << error.toStdString();
    return layout;
}

// The tables of a document in order.
std::vector<const ReportTable*> tables(const ReportDocument& doc)
{
    std::vector<const ReportTable*> out;
    for (const ReportBlock& b : doc.blocks)
        if (const auto* t = std::get_if<ReportTable>(&b)) out.push_back(t);
    return out;
}

QStringList texts(const std::vector<ReportCell>& row)
{
    QStringList out;
    for (const ReportCell& c : row) out << c.text;
    return out;
}

} // namespace

TEST(ReportBuilder, builtInLayoutPrintsTheAccountAndItsMoneyRules)
{
    ReportSession s;
    ASSERT_TRUE(s.ok());
    const session::TReportData data = s.gather(TReportKind::Activity);
    const double now = core::EncodeDateTime(2023, 3, 15, 16, 5);
    const ReportDocument doc = BuildReport(builtIn(), data, now, kNote);

    const auto& box = std::get<ReportTitleBox>(doc.blocks.front());
    EXPECT_EQ(box.title, u("客户报表"));
    EXPECT_EQ(box.left[0], std::make_pair(u("帐号:"), u("DEMO1")));
    // Data prints as it stands: a name that looks like a field is not looked up.
    EXPECT_EQ(box.left[1].second, u("张三[Email]"));
    EXPECT_EQ(box.right[0].second, u("03/15/2023 04:05 pm"));
    EXPECT_EQ(box.right[1].second, u("03/15/2023"));
    EXPECT_EQ(box.right[2], std::make_pair(u("截止日期:"), u("03/15/2023")));

    const auto t = tables(doc);
    ASSERT_EQ(t.size(), 4u);
    // Fund summary: DP + WH + FC + AD + DV = 310; a loss in parentheses; zero as 0.00.
    EXPECT_EQ(texts(t[0]->rows.at(0)),
              (QStringList{u("100,000.00"), u("(1,234.50)"), u("310.00"), u("0.00"), u("(3.25)"), u("99,072.25")}));
    EXPECT_TRUE(t[0]->shadeHeader);
    // The account row: ratios with their percent sign.
    EXPECT_EQ(texts(t[1]->rows.at(0)), (QStringList{u("98,765.43"), u("(1,234.50)"), u("97,530.93"), u("1,950.00"),
                                                    u("2.00%"), u("95,580.93"), u("98.00%")}));
    // Fund movements as closed trades, summed; the amount sum is money.
    const ReportTable& funds = *t[2];
    EXPECT_EQ(funds.heading, u("已平仓单"));
    ASSERT_EQ(funds.rows.size(), 3u);
    EXPECT_EQ(funds.rows[2][9].text, u("(1,234.50)"));
    EXPECT_EQ(funds.rows[1][9].text, u("0.00"));
    ASSERT_TRUE(funds.sums);
    EXPECT_EQ(funds.sums->at(0).text, u("合计"));
    EXPECT_EQ(funds.sums->at(9).text, u("(734.50)"));
    // The activity report has no open positions: that table stays empty.
    EXPECT_TRUE(t[3]->rows.empty());
    EXPECT_EQ(texts(*t[3]->sums).mid(0, 4), (QStringList{u("合计"), QString(), u("0"), u("0")}));

    ASSERT_EQ(doc.pageFooter.size(), 2u);
    EXPECT_EQ(doc.pageFooter[0].text, u("Prepared by: 泽波拉结算中心, 北京市"));
    EXPECT_TRUE(doc.pageFooter[1].text.contains(u("联系泽波拉结算中心")));
}

TEST(ReportBuilder, openPositionsPrintPricesByTheirPipSize)
{
    ReportSession s;
    ASSERT_TRUE(s.ok());
    const ReportDocument doc = BuildReport(builtIn(), s.gather(TReportKind::Customer), 0, kNote);
    const ReportTable& bills = *tables(doc).at(3);
    ASSERT_EQ(bills.rows.size(), 3u);
    // XAGUSD, pip 0.001: four decimals; XAUUSD, pip 0.01: two; open quantity and amount net of the closed part.
    EXPECT_EQ(texts(bills.rows[0]).mid(2, 5), (QStringList{u("500"), u("5,000"), u("买"), u("03/15/2023"), u("23.4567")}));
    EXPECT_EQ(texts(bills.rows[1]).mid(2, 6),
              (QStringList{u("20"), u("200"), u("卖"), u("03/15/2023"), u("1,950.50"), u("1,950.50")}));
    EXPECT_EQ(bills.rows[1][8].text, u("(1,234.50)"));
    EXPECT_EQ(texts(*bills.sums).mid(2, 2), (QStringList{u("590"), u("5,900")}));
}

TEST(ReportBuilder, aSectionWhoseQueryFailedSaysSo)
{
    ReportSession s;
    ASSERT_TRUE(s.ok());
    s.refuse(ReportSession::kFunds);
    const ReportDocument doc = BuildReport(builtIn(), s.gather(TReportKind::Activity), 0, kNote);
    const ReportTable& funds = *tables(doc).at(2);
    EXPECT_EQ(funds.note, kNote);
    EXPECT_TRUE(funds.rows.empty());
    EXPECT_FALSE(funds.sums); // no sums of figures that are not known
    EXPECT_TRUE(tables(doc).at(3)->note.isEmpty()); // a table the report has no data for is just empty
}
