/*
 * Checks the report gatherer through a ReportSession fixture: each test builds a session, calls
 * gather for a report kind and inspects the named datasets it returns, the list of missing ones
 * and whether any query was answered. The helpers turn a dataset column into strings and decode
 * the query bodies the fixture's server recorded, so the tests can check both the rows produced
 * and the requests that produced them. The fixture server can also refuse or hold the answers to
 * one kind of request, which lets the tests cover failed and late replies.
 */
#include "ReportFixtures.h"

#include "core/Gbk.h"
#include "model/TCustBill_Query.h"
#include "model/TCustFundSumms.h"
#include "model/TCustFund_Query.h"
#include "serial/TSerializer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace zepora;
using session::TReportKind;
using test::ReportSession;

namespace {

// Reads one field of every row as text. An unset value becomes "-", a text value is taken as it
// is, and any other value goes through asFloat and std::to_string, so 2 lots reads "2.000000". A
// null dataset gives an empty vector, so a failed find shows up as a mismatch instead of a crash.
std::vector<std::string> column(const serial::TDataSet* ds, const char* field)
{
    std::vector<std::string> out;
    for (std::size_t r = 0; ds && r < ds->rowCount(); ++r) {
        const auto& v = ds->value(r, ds->fieldIndex(field));
        out.push_back(!v ? "-" : std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v)
                                                                         : std::to_string(serial::asFloat(*v)));
    }
    return out;
}

// Keeps the order in which the report data holds its datasets, so comparing the result checks both
// which datasets are present and their order.
std::vector<std::string> names(const session::TReportData& data)
{
    std::vector<std::string> out;
    for (const auto& [name, ds] : data.DataSets) out.push_back(name);
    return out;
}

// Skips the first 6 bytes of a recorded request before decoding it. The hold predicate in the last
// test reads the request kind as a little-endian 16-bit value at offset 4, so these bytes are
// header and the query record follows them.
template <class Query>
void decodeQuery(const core::Bytes& body, Query& q)
{
    int consumed = 0;
    ASSERT_TRUE(q.ReadObjectFromBuf(body.data() + 6, int(body.size()) - 6, consumed));
}

// Expected symbols and names are converted to GBK because the dataset values they are compared
// with hold GBK bytes.
std::string gbk(const char* utf8) { return core::Utf8ToGbk(utf8); }

} // namespace

TEST(ReportGatherer, customerReportCountsLotsNamesProductsAndOrdersRows)
{
    ReportSession s;
    ASSERT_TRUE(s.ok());
    bool answered = false;
    // answered reports whether any query got a reply. The last failure test shows it turning false
    // when every query was refused.
    const session::TReportData data = s.gather(TReportKind::Customer, &answered);
    EXPECT_TRUE(answered);
    EXPECT_EQ(names(data), (std::vector<std::string>{"DBCompany", "DBCustomer", "DBFundSummary", "DBHistoryList",
                                                     "DBCustBills", "DBCustPendBills"}));
    EXPECT_TRUE(data.Missing.empty());

    // Open positions by open time; 300 - 100 of a product of 100 per lot is 2 lots; an unknown
    // product gives 0 and keeps its symbol.
    const serial::TDataSet* bills = data.find("dbcustbills");
    EXPECT_EQ(column(bills, "BillId"), (std::vector<std::string>{"B5000", "B300", "BGONE"}));
    EXPECT_EQ(column(bills, "Symbol"), (std::vector<std::string>{gbk("白银"), gbk("黄金"), "GONE"}));
    EXPECT_EQ(column(bills, "TradeNum"), (std::vector<std::string>{"1.000000", "2.000000", "0.000000"}));
    // Pending orders count their whole amount: 250 is 2.5 lots.
    const serial::TDataSet* pending = data.find("DBCustPendBills");
    EXPECT_EQ(column(pending, "BillId"), (std::vector<std::string>{"P2500", "P250"}));
    EXPECT_EQ(column(pending, "TradeNum"), (std::vector<std::string>{"0.500000", "2.500000"}));
    // Closed trades by close time.
    const serial::TDataSet* history = data.find("DBHistoryList");
    EXPECT_EQ(column(history, "CLOSEBILLID"), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(column(history, "SYMBOL"), (std::vector<std::string>{gbk("白银"), gbk("黄金")}));
    EXPECT_EQ(column(history, "TradeNum"), (std::vector<std::string>{"1.000000", "2.000000"}));

    // The passwords are never in the report; the rest of the records is.
    EXPECT_EQ(column(data.find("DBCustomer"), "password"), (std::vector<std::string>{"-"}));
    EXPECT_EQ(column(data.find("DBCustomer"), "CustId"), (std::vector<std::string>{"DEMO1"}));
    EXPECT_EQ(column(data.find("DBCompany"), "Password"), (std::vector<std::string>{"-"}));
    EXPECT_EQ(column(data.find("DBCompany"), "CName"), (std::vector<std::string>{gbk("泽波拉结算中心")}));
}

TEST(ReportGatherer, queriesAskForTheAccountAndTheWholeLastDay)
{
    ReportSession s;
    ASSERT_TRUE(s.ok());
    // Both report kinds ask for fund summaries, so two kFundSumms requests are recorded. Only the
    // customer report asks for history and only the activity report asks for the funds list, so
    // each of those has one request.
    s.gather(TReportKind::Customer);
    s.gather(TReportKind::Activity);

    ASSERT_EQ(s.requests(ReportSession::kFundSumms).size(), 2u);
    model::TCustFund_Query summ;
    decodeQuery(s.requests(ReportSession::kFundSumms)[0], summ);
    EXPECT_EQ(summ.CustId, "DEMO1");
    EXPECT_EQ(summ.CompId, "ZP01");
    EXPECT_EQ(summ.SubCust, 1);
    EXPECT_EQ(summ.CustiType, 0);
    EXPECT_EQ(summ.stype, "");
    EXPECT_EQ(summ.dtStart, ReportSession::kDay);
    // The trades of the last day up to its end are part of the period.
    EXPECT_GT(summ.dtEnd, ReportSession::kDay + 86399.0 / 86400);
    EXPECT_LT(summ.dtEnd, ReportSession::kDay + 1);

    ASSERT_EQ(s.requests(ReportSession::kHistory).size(), 1u);
    model::TCustBill_Query hist;
    decodeQuery(s.requests(ReportSession::kHistory)[0], hist);
    EXPECT_EQ(hist.CustId, "DEMO1");
    EXPECT_EQ(hist.subCust, 1);
    EXPECT_EQ(hist.CustiType, -1);
    EXPECT_EQ(hist.BillState, -1);
    EXPECT_EQ(hist.Symbol, "");
    // The history query and the funds query use the same end time as the summary query.
    EXPECT_EQ(hist.dtEnd, summ.dtEnd);

    ASSERT_EQ(s.requests(ReportSession::kFunds).size(), 1u);
    model::TCustFund_Query funds;
    decodeQuery(s.requests(ReportSession::kFunds)[0], funds);
    EXPECT_EQ(funds.dtEnd, summ.dtEnd);
}

TEST(ReportGatherer, activityReportOrdersFundMovementsByLogTime)
{
    ReportSession s;
    ASSERT_TRUE(s.ok());
    const session::TReportData data = s.gather(TReportKind::Activity);
    EXPECT_EQ(names(data), (std::vector<std::string>{"DBCompany", "DBCustomer", "DBFundSummary", "DBFundList"}));
    const serial::TDataSet* funds = data.find("DBFundList");
    EXPECT_EQ(column(funds, "Fundtype"), (std::vector<std::string>{"DP", "CF", "PL"}));
    EXPECT_EQ(column(funds, "SYMBOL"), (std::vector<std::string>{"", gbk("白银"), gbk("黄金")}));
}

TEST(ReportGatherer, aFailedQueryLeavesItsDatasetOutAndNamesIt)
{
    ReportSession s;
    ASSERT_TRUE(s.ok());
    // A refusal stays in force for later gathers, which is why the second gather below lists
    // DBFundList as missing again.
    s.refuse(ReportSession::kFunds);
    bool answered = false;
    session::TReportData data = s.gather(TReportKind::Activity, &answered);
    EXPECT_TRUE(answered);
    EXPECT_EQ(data.Missing, (std::vector<std::string>{"DBFundList"}));
    EXPECT_EQ(data.find("DBFundList"), nullptr);
    // isMissing also matches the name without regard to case.
    EXPECT_TRUE(data.isMissing("dbfundlist"));

    // Nothing answered at all: the data could not be gathered.
    s.refuse(ReportSession::kFundSumms);
    data = s.gather(TReportKind::Activity, &answered);
    EXPECT_FALSE(answered);
    EXPECT_EQ(data.Missing, (std::vector<std::string>{"DBFundSummary", "DBFundList"}));
    // DBCustomer is present even though answered is false, so it does not depend on any of the
    // refused queries.
    EXPECT_NE(data.find("DBCustomer"), nullptr);
}

TEST(ReportGatherer, aLateHistoryAnswerNeverReplacesTheSessionHistory)
{
    ReportSession s;
    ASSERT_TRUE(s.ok());
    // Lowers Timeout so the held history query gives up quickly, then switches the connection off
    // and on again.
    s.dm->Trading->Timeout = 200;
    s.dm->Trading->SetActive(false);
    s.dm->Trading->SetActive(true);
    // This is a history row the session already shows. It must survive the late answer.
    s.dm->Historys->Add()->CLOSEBILLID = "SHOWN";
    int historyChanged = 0;
    s.dm->Trading->OnHistoryChanged = [&] { ++historyChanged; };
    // Holds back every request whose kind, read at offset 4 of the body, is the history query.
    s.server.setHold([](const core::Bytes& body) { return core::getLE16(body.data() + 4) == ReportSession::kHistory; });

    const session::TReportData data = s.gather(TReportKind::Customer);
    EXPECT_EQ(data.Missing, (std::vector<std::string>{"DBHistoryList"}));
    ASSERT_EQ(s.server.heldCount(), 1);
    s.server.setHold({});
    // Clears the hold first so that releasing the held request does not hold it again, then lets
    // its answer arrive after the gatherer has given up on it.
    s.server.releaseHeld();
    // An answer sent after the late one comes in behind it on the same connection.
    model::TCustFundSumms summs;
    ASSERT_TRUE(s.dm->Trading->QueryFundSumms(model::TCustFund_Query(), summs));

    // By this point the late history answer has been received, yet the list still has only the row
    // added above and no change was signalled.
    ASSERT_EQ(s.dm->Historys->Count(), 1);
    EXPECT_EQ(s.dm->Historys->Items(0)->CLOSEBILLID, "SHOWN");
    EXPECT_EQ(historyChanged, 0);
}
