// Reads arbitrary bytes as a report layout (a file users receive and edit): reading must end cleanly,
// and a layout that reads lays out a small account's report and writes it as CSV, plain text and RTF
// without fault. The account's data is made once per process.
#include "core/DebugLog.h"
#include "model/TCustBillItem.h"
#include "model/TCustBills.h"
#include "model/TCustomerItem.h"
#include "model/TCustomers.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportLayout.h"
#include "reports/ReportWriters.h"
#include "session/TReportData.h"

#include <cstddef>
#include <cstdint>

using namespace zepora;

namespace {

session::TReportData accountData()
{
    session::TReportData data;
    data.StartDt = 45000;
    data.EndDt = 45001;
    model::TCustomerItem me;
    me.CustId = "DEMO1";
    me.FirstName = "=HYPERLINK(\"x\")";
    me.Email = "a@b.c";
    me.Balance = -1234.5;
    serial::TDataSet customer = model::MakeReportDataSet(model::TCustomers::DefineReportFields());
    customer.append();
    me.SaveToDataSet(customer);
    customer.post();
    data.DataSets.emplace_back("DBCustomer", std::move(customer));

    serial::TDataSet bills = model::MakeReportDataSet(model::TCustBills::DefineReportFields());
    for (int i = 0; i < 3; ++i) {
        model::TCustBillItem b;
        b.BillId = "B" + std::to_string(i);
        b.Symbol = "XAUUSD";
        b.Amount = 100 * (i + 1);
        b.OpenPrice = 1950.25 + i;
        b.dtOpen = 45000.5 + i / 24.0;
        bills.append();
        b.SaveToDataSet(bills);
        bills.post();
    }
    data.DataSets.emplace_back("DBCustBills", std::move(bills));
    data.Missing.push_back("DBCustFunds");
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    core::SetLogFilePath("/dev/null");
    static const session::TReportData data = accountData();
    reports::ReportLayout layout;
    QString error;
    if (!reports::ParseLayout(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size)), layout,
                              error))
        return 0;
    const reports::ReportDocument doc = reports::BuildReport(layout, data, 45001.5, QStringLiteral("missing"));
    reports::ReportToCsv(doc);
    reports::ReportToText(doc);
    reports::ReportToRtf(doc);
    return 0;
}
