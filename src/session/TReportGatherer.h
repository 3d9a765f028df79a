#pragma once

#include "session/TReportData.h"

#include <functional>

namespace zepora::model {
class TCustBills;
class TCustFund_Query;
}

namespace zepora::session {

class TAppDM;

// Gathers the data of an account report: the account and the root company as they are in memory,
// the fund summary and the closed trades or fund movements by fresh queries (their answers go to
// lists of the report's own, never to the session's), and copies of the open positions and pending
// orders. Runs on the UI thread; the queries wait with events dispatched.
class TReportGatherer {
public:
    explicit TReportGatherer(TAppDM& dm) : m_dm(dm) {}

    // Told before each query and once at the end: the queries done so far and how many there are.
    std::function<void(int done, int total)> OnProgress;

    // Fills `out` for the period (dates; both days included). A failed query leaves its dataset out
    // and names it in out.Missing; the result is false when no query was answered at all.
    bool Gather(TReportKind kind, double start, double end, TReportData& out);

private:
    void fillFundQuery(model::TCustFund_Query& query) const;
    bool addFundSummary(TReportData& out);
    bool addHistory(TReportData& out);
    bool addFunds(TReportData& out);
    void addBills(TReportData& out, const char* name, const model::TCustBills& source, bool subtractClosed);
    void progress(int done, int total);

    TAppDM& m_dm;
    double m_queryStart = 0;
    double m_queryEnd = 0;
};

} // namespace zepora::session
