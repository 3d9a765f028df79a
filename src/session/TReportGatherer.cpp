/*
 * Builds the TReportData for one account report from the data module m_dm. It first adds one-row
 * datasets copied from the root company and the customer, then runs the period's server queries.
 * For the customer report it finally adds snapshots of the live bill lists. Gather sets the
 * whole-day period and the query bounds that fillFundQuery and addHistory read, so those helpers
 * rely on Gather having run first. Each failed query is recorded in Missing so its section can say
 * so.
 */
#include "session/TReportGatherer.h"

#include "model/TCompanys.h"
#include "model/TCustBill_Query.h"
#include "model/TCustFundSumms.h"
#include "model/TCustFund_Query.h"
#include "model/TCustFunds.h"
#include "model/TCustomers.h"
#include "session/TAppDM.h"

#include <cmath>

namespace zepora::session {

namespace {

// The last millisecond of a day: the dealer compares full date-times, and the period's last day
// includes the trades of that day up to now.
constexpr double kDayEnd = 1.0 - 1.0 / 86400000.0;

template <class Record>
serial::TDataSet recordDataSet(const model::TReportFields& fields, const Record& record, const char* secret)
{
    // The password column stays in the layout but is never filled: no layout or export can print it.
    serial::TDataSet ds = model::MakeReportDataSet(fields);
    ds.append();
    // The column name is passed in the letter case each record type uses.
    record.SaveToDataSetExcept(ds, {secret});
    ds.post();
    return ds;
}

} // namespace

void TReportGatherer::progress(int done, int total)
{
    if (OnProgress) OnProgress(done, total);
}

bool TReportGatherer::Gather(TReportKind kind, double start, double end, TReportData& out)
{
    out = TReportData{};
    out.Kind = kind;
    // Dates are cut to whole days, for example start 45000.7 gives 45000, and end 45010.3 gives
    // EndDt 45010 and a query end just below 45011.
    out.StartDt = std::floor(start);
    out.EndDt = std::floor(end);
    m_queryStart = out.StartDt;
    m_queryEnd = out.EndDt + kDayEnd;

    out.DataSets.emplace_back("DBCompany",
                              recordDataSet(model::TCompanys::DefineReportFields(), *m_dm.RootCompany, "Password"));
    out.DataSets.emplace_back("DBCustomer",
                              recordDataSet(model::TCustomers::DefineReportFields(), *m_dm.Customer, "password"));
    // Progress is reported as 0, 1 and 2 of 2 for both report kinds.
    constexpr int kQueries = 2;
    int answered = 0;
    progress(0, kQueries);
    answered += addFundSummary(out) ? 1 : 0;
    progress(1, kQueries);
    if (kind == TReportKind::Customer) {
        answered += addHistory(out) ? 1 : 0;
        // Bills are copied after the waits, so pushes that came in meanwhile are part of the report.
        addBills(out, "DBCustBills", *m_dm.Bills, true);
        addBills(out, "DBCustPendBills", *m_dm.Pending, false);
    } else {
        answered += addFunds(out) ? 1 : 0;
    }
    progress(kQueries, kQueries);
    // The company and customer datasets are always present; the result is true when at least one
    // of the two queries answered.
    return answered > 0;
}

// The account's fund records of the period, its sub-accounts included.
void TReportGatherer::fillFundQuery(model::TCustFund_Query& query) const
{
    query.CustId = m_dm.Customer->CustId;
    query.CompId = m_dm.Customer->CompId;
    query.SubCust = 1;
    query.CustiType = m_dm.Customer->itype;
    query.dtStart = m_queryStart;
    query.dtEnd = m_queryEnd;
}

bool TReportGatherer::addFundSummary(TReportData& out)
{
    model::TCustFund_Query query;
    fillFundQuery(query);
    model::TCustFundSumms summs;
    // Drop keeps a late answer off the push path.
    if (!m_dm.Trading->QueryFundSumms(query, summs, TClientTrading::LateAnswer::Drop)) {
        out.Missing.emplace_back("DBFundSummary");
        return false;
    }
    serial::TDataSet ds = model::MakeReportDataSet(model::TCustFundSumms::DefineReportFields());
    summs.SaveToDataSet(ds);
    // Rewinds the cursor after filling so the layout starts at the first row.
    ds.first();
    out.DataSets.emplace_back("DBFundSummary", std::move(ds));
    return true;
}

bool TReportGatherer::addHistory(TReportData& out)
{
    model::TCustBill_Query query;
    query.CustId = m_dm.Customer->CustId;
    query.CompId = m_dm.Customer->CompId;
    query.subCust = 1;
    query.CustiType = -1;
    query.BillState = -1;
    query.dtStart = m_queryStart;
    query.dtEnd = m_queryEnd;
    model::TCustHistorys historys;
    // Drop keeps a late answer from replacing the session's history list through the push path.
    if (!m_dm.Trading->QueryHistory(query, historys, TClientTrading::LateAnswer::Drop)) {
        out.Missing.emplace_back("DBHistoryList");
        return false;
    }
    serial::TDataSet ds = model::MakeReportDataSet(model::TCustHistorys::DefineReportFields());
    historys.SaveToDataSet(ds);
    model::TProducts& products = *m_dm.Products;
    // The raw symbol is read before the row is edited, because AmountToUnits needs it and SYMBOL
    // is then overwritten with the display name.
    for (bool more = ds.first(); more; more = ds.next()) {
        const std::string symbol = ds.currentText("SYMBOL");
        ds.edit();
        ds.setValue("TradeNum", products.AmountToUnits(symbol, ds.currentFloat("Amount")));
        ds.setValue("SYMBOL", products.GetSymbolName(symbol));
        ds.post();
    }
    // Sorted by close date only after every row has been converted.
    ds.sortBy("CLOSEDT");
    out.DataSets.emplace_back("DBHistoryList", std::move(ds));
    return true;
}

bool TReportGatherer::addFunds(TReportData& out)
{
    model::TCustFund_Query query;
    fillFundQuery(query);
    model::TCustFunds funds;
    if (!m_dm.Trading->QueryFunds(query, funds, TClientTrading::LateAnswer::Drop)) {
        out.Missing.emplace_back("DBFundList");
        return false;
    }
    // Here the symbols are renamed in the collection itself, before it is saved to the dataset.
    for (int i = 0; i < funds.Count(); ++i) funds.Items(i)->SYMBOL = m_dm.Products->GetSymbolName(funds.Items(i)->SYMBOL);
    serial::TDataSet ds = model::MakeReportDataSet(model::TCustFunds::DefineReportFields());
    funds.SaveToDataSet(ds);
    ds.sortBy("DTLOG");
    out.DataSets.emplace_back("DBFundList", std::move(ds));
    return true;
}

void TReportGatherer::addBills(TReportData& out, const char* name, const model::TCustBills& source,
                               bool subtractClosed)
{
    // The copy keeps the source's pending flag and is a snapshot, so the live list is never
    // edited.
    model::TCustBills copy(source.IsPending());
    copy.AssignFrom(source);
    serial::TDataSet ds = model::MakeReportDataSet(model::TCustBills::DefineReportFields());
    copy.SaveToDataSet(ds);
    ds.sortBy("dtOpen");
    model::TProducts& products = *m_dm.Products;
    for (bool more = ds.first(); more; more = ds.next()) {
        const std::string symbol = ds.currentText("Symbol");
        double amount = ds.currentFloat("Amount");
        // For open bills the closed part is subtracted: Amount 5 with CloseAmount 2 gives units
        // for 3. Pending bills use Amount as it is.
        if (subtractClosed) amount -= ds.currentFloat("CloseAmount");
        ds.edit();
        ds.setValue("TradeNum", products.AmountToUnits(symbol, amount));
        ds.setValue("Symbol", products.GetSymbolName(symbol));
        ds.post();
    }
    ds.first();
    out.DataSets.emplace_back(name, std::move(ds));
}

} // namespace zepora::session
