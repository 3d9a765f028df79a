#pragma once

#include "serial/TDataSet.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zepora::session {

// The two account reports and the names of their layouts.
enum class TReportKind { Customer, Activity };
const char* ReportLayoutName(TReportKind kind); // "zep_RptCustSingle" or "zep_RptCustTrade"

// What one account report is made of: its named datasets in the order they are handed over, the
// period (dates), and the datasets whose query failed, so their sections can say so.
struct TReportData {
    TReportKind Kind = TReportKind::Customer;
    double StartDt = 0;
    double EndDt = 0;
    std::vector<std::pair<std::string, serial::TDataSet>> DataSets;
    std::vector<std::string> Missing;

    // The dataset registered under `name` (any letter case), or none.
    const serial::TDataSet* find(std::string_view name) const;
    bool isMissing(std::string_view name) const;
};

} // namespace zepora::session
