/*
 * Maps a report kind to its layout name and looks up a report's datasets and failed sections by
 * name, ignoring letter case.
 */
#include "session/TReportData.h"

#include "core/TextUtils.h"

#include <algorithm>

namespace zepora::session {

const char* ReportLayoutName(TReportKind kind)
{
    return kind == TReportKind::Customer ? "zep_RptCustSingle" : "zep_RptCustTrade";
}

// A linear scan; with duplicate names the first one registered wins.
const serial::TDataSet* TReportData::find(std::string_view name) const
{
    for (const auto& [n, ds] : DataSets)
        if (core::SameText(n, name)) return &ds;
    return nullptr;
}

bool TReportData::isMissing(std::string_view name) const
{
    return std::any_of(Missing.begin(), Missing.end(), [&](const std::string& m) { return core::SameText(m, name); });
}

} // namespace zepora::session
