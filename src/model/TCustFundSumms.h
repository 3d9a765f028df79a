#pragma once

#include "model/ReportFields.h"
#include "model/TCustFundSummItem.h"
#include "serial/TCollectionEx.h"

namespace zepora::model {

// Fund summaries of accounts over a period.
class TCustFundSumms : public serial::TCollectionOf<TCustFundSummItem> {
public:
    static TReportFields DefineReportFields();
    std::string ClassName() const override { return "TCustFundSumms"; }
};

} // namespace zepora::model
