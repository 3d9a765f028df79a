#pragma once

#include "model/ReportFields.h"
#include "model/TCustomerItem.h"
#include "serial/TLumCollection.h"

namespace zepora::model {

// A list of accounts; the client keeps its one account outside any list and uses this for the layout
// of the account report.
class TCustomers : public serial::TLumCollectionOf<TCustomerItem> {
public:
    static TReportFields DefineReportFields();
    std::string ClassName() const override { return "TCustomers"; }
};

} // namespace zepora::model
