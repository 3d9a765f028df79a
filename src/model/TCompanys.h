#pragma once

#include "model/ReportFields.h"
#include "model/TCompanyItem.h"
#include "serial/TLumCollection.h"

namespace zepora::model {

// A list of dealer companies.
class TCompanys : public serial::TLumCollectionOf<TCompanyItem> {
public:
    static TReportFields DefineReportFields();
    std::string ClassName() const override { return "TCompanys"; }
};

} // namespace zepora::model
