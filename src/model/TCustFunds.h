#pragma once

#include "model/ReportFields.h"
#include "model/TCustFundItem.h"
#include "serial/TCollectionEx.h"

namespace zepora::model {

// Fund movements of the account.
class TCustFunds : public serial::TCollectionOf<TCustFundItem> {
public:
    static TReportFields DefineReportFields();
    std::string ClassName() const override { return "TCustFunds"; }
};

} // namespace zepora::model
