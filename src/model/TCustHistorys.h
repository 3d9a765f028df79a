#pragma once

#include "model/ReportFields.h"
#include "model/TCustHistoryItem.h"
#include "serial/TLumCollection.h"

namespace zepora::model {

// Closed trades returned by a history query.
class TCustHistorys : public serial::TLumCollectionOf<TCustHistoryItem> {
public:
    // The history report layout, ending with the "TradeNum" column.
    static TReportFields DefineReportFields();
    std::string ClassName() const override { return "TCustHistorys"; }
};

} // namespace zepora::model
