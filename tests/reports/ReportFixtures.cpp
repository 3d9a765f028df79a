/*
 * Builds the ReportSession fixture: a loopback TestFrameServer that answers commands from a script
 * table, and a TAppDM whose trading connection points at that server. The constructor starts the
 * server and installs the answerer. It scripts the fund summary, history and fund queries with the
 * records from FundSummaryRecords, HistoryRecords and FundRecords, then connects and fills in
 * products, account, root company, positions and pending orders. answer and refuse change the
 * script table afterwards. gather runs a TReportGatherer over kDay, so the server's answers and
 * the hand-filled data end up in one TReportData.
 */
#include "ReportFixtures.h"

#include "core/Gbk.h"
#include "model/TCustFundItem.h"
#include "model/TCustFundSummItem.h"
#include "model/TCustHistoryItem.h"
#include "serial/TSerializer.h"
#include "session/TReportGatherer.h"

#include <QDir>

#include <cstdlib>

namespace zepora::test {

using core::Bytes;
using core::Utf8ToGbk;

namespace {

Bytes answerTo(const Bytes& request, std::int16_t command, const Bytes& payload)
{
    // A reply keeps the request's first four bytes and puts the answer command after them as a
    // little-endian 16-bit value, then the payload; offset 4 is also where the answerer reads the
    // request's command.
    Bytes out = request.substr(0, 4);
    core::putLE16(out, command);
    return out + payload;
}

void addProduct(model::TProducts& products, const char* symbol, const char* name, int dAmount, double dUnit)
{
    model::TProductItem* p = products.Add();
    p->Symbol = symbol;
    p->sName = Utf8ToGbk(name);
    p->DAmount = dAmount;
    p->dUnit = dUnit;
    p->Bid = p->Ask = 1;
    products.SymbolsChanged();
}

// Qty is a tenth of the amount. A positive closeAmount makes a partly closed position, with itype
// 0 and MTMpl -1234.5; otherwise itype is 1 and MTMpl 0. For example, B300 with close 100 gets Qty
// 30 and CloseQty 10. A pending list gives type EL and state 2, an open list MO and state 1.
void addBill(model::TCustBills& list, const char* id, const char* symbol, int amount, int closeAmount, double dtOpen,
             double dUnit, double openPrice)
{
    model::TCustBillItem* b = list.Add();
    b->BillId = id;
    b->Symbol = symbol;
    b->Amount = amount;
    b->CloseAmount = closeAmount;
    b->Qty = amount / 10;
    b->CloseQty = closeAmount / 10;
    b->dtOpen = dtOpen;
    b->dUnit = dUnit;
    b->OpenPrice = openPrice;
    b->ClosePrice = openPrice;
    b->itype = closeAmount > 0 ? 0 : 1;
    b->stype = list.IsPending() ? "EL" : "MO";
    b->State = list.IsPending() ? 2 : 1;
    b->MTMpl = closeAmount > 0 ? -1234.5 : 0;
    list.SymbolsChanged();
}

} // namespace

ReportSession::ReportSession()
{
    // When the server cannot listen, the constructor returns early with dm null and m_ok false, so
    // ok() must be checked before dm is used.
    if (!server.listen()) return;
    server.setAnswerer([this](const Bytes& body) -> std::vector<Bytes> {
        const auto it = m_script.find(core::getLE16(body.data() + 4));
        // A command with no script entry gets no reply, an empty list.
        if (it == m_script.end()) return {};
        return {answerTo(body, it->second.first, it->second.second)};
    });
    answer(kFundSumms, kFundSumms, FundSummaryRecords());
    answer(kHistory, kHistory, HistoryRecords());
    answer(kFunds, kFunds, FundRecords());

    session::TAppDM::Options o;
    o.appDir = dir.path().toStdString();
    o.dataDir = dir.path().toStdString();
    dm = std::make_unique<session::TAppDM>(o);
    dm->Config->ZEP_Host = "127.0.0.1";
    dm->Config->Trade_Port = server.port();
    dm->Trading->Timeout = 1500;
    dm->Trading->SetActive(true);
    seedSession();
    m_ok = dm->Trading->IsActive();
}

void ReportSession::seedSession()
{
    addProduct(*dm->Products, "XAUUSD", "黄金", 100, 0.01);
    addProduct(*dm->Products, "XAGUSD", "白银", 5000, 0.001);

    model::TCustomerItem& c = *dm->Customer;
    c.CustId = "DEMO1";
    c.CompId = "ZP01";
    c.itype = 0;
    c.password = "0123456789abcdef";
    c.FirstName = Utf8ToGbk("张三[Email]");
    c.Address = Utf8ToGbk("<b>A&B</b> 长安街1号");
    c.Email = "demo1@example.com";
    c.Tel = "010-12345678";
    c.Balance = 98765.43;
    c.Equity = 97530.93;
    c.MTMpl = -1234.5;
    c.usedMrg = 1950;
    c.usedMrgScale = 2;
    c.usblMrg = 95580.93;
    c.usblMrgScale = 98;

    model::TCompanyItem& root = *dm->RootCompany;
    root.CompId = "root";
    root.CName = Utf8ToGbk("泽波拉结算中心");
    root.Address = Utf8ToGbk("北京市");
    root.Password = "root-secret";

    addBill(*dm->Bills, "B300", "XAUUSD", 300, 100, kDay + 0.5, 0.01, 1950.5);
    addBill(*dm->Bills, "B5000", "XAGUSD", 5000, 0, kDay + 0.25, 0.001, 23.4567);
    // BGONE uses a symbol that matches no product.
    addBill(*dm->Bills, "BGONE", "GONE", 700, 0, kDay + 0.75, 0.0001, 1.2345);
    addBill(*dm->Pending, "P250", "XAUUSD", 250, 0, kDay + 0.6, 0.01, 1900);
    addBill(*dm->Pending, "P2500", "XAGUSD", 2500, 0, kDay + 0.1, 0.001, 22.5);
}

void ReportSession::answer(std::int16_t command, std::int16_t answerCommand, const Bytes& payload)
{
    m_script[command] = {answerCommand, payload};
}

void ReportSession::refuse(std::int16_t command)
{
    Bytes code;
    core::putLE32(code, 20001);
    answer(command, kDone, code);
}

std::vector<Bytes> ReportSession::requests(std::int16_t command) const
{
    std::vector<Bytes> out;
    // Keeps every request body whose command field at offset 4 matches, in the order the server
    // recorded them.
    for (const Bytes& body : server.bodies())
        if (core::getLE16(body.data() + 4) == command) out.push_back(body);
    return out;
}

session::TReportData ReportSession::gather(session::TReportKind kind, bool* answered)
{
    session::TReportData data;
    session::TReportGatherer gatherer(*dm);
    const bool ok = gatherer.Gather(kind, kDay, kDay, data);
    // answered, when given, receives Gather's result; the data is returned either way.
    if (answered) *answered = ok;
    return data;
}

Bytes FundSummaryRecords()
{
    model::TCustFundSummItem s;
    s.CustId = "DEMO1";
    s.Balance_Start = 100000;
    s.Amount_PL = -1234.5;
    s.Amount_DP = 500;
    s.Amount_WH = -200;
    s.Amount_AD = 10;
    s.Amount_DV = 0.25;
    s.Amount_FC = -0.25;
    s.Amount_CF = 0;
    s.Amount_PF = -3.25;
    // The summary adds up: 100000 - 1234.5 + 500 - 200 + 10 + 0.25 - 0.25 + 0 - 3.25 = 99072.25.
    s.Balance_End = 99072.25;
    Bytes out;
    serial::encodeRecord(s, out);
    return out;
}

Bytes HistoryRecords()
{
    Bytes out;
    const struct {
        const char* close;
        const char* symbol;
        int amount;
        double closeDt, dUnit, pl;
    } rows[] = {
        {"C2", "XAUUSD", 200, ReportSession::kDay + 0.7, 0.01, -1234.5},
        {"C1", "XAGUSD", 5000, ReportSession::kDay + 0.3, 0.001, 0},
    };
    // Two closed trades, C2 listed before C1 although C1 closes earlier. Each is opened a tenth of
    // a day before it closes, both use the same prices, and each open bill id is O plus the close
    // id.
    for (const auto& r : rows) {
        model::TCustHistoryItem h;
        h.CLOSEBILLID = r.close;
        h.OPENBILLID = std::string("O") + r.close;
        h.SYMBOL = r.symbol;
        h.AMOUNT = r.amount;
        h.QTY = r.amount / 10;
        h.CLOSEDT = r.closeDt;
        h.OPENDT = r.closeDt - 0.1;
        h.DUNIT = r.dUnit;
        h.OPENPRICE = 1950.25;
        h.CLOSEPRICE = 1938.905;
        h.MTMPL = r.pl;
        h.Netpl = r.pl;
        serial::encodeRecord(h, out);
    }
    return out;
}

Bytes FundRecords()
{
    Bytes out;
    const struct {
        const char* type;
        const char* symbol;
        double amount, dtLog;
    } rows[] = {
        {"PL", "XAUUSD", -1234.5, ReportSession::kDay + 0.6},
        {"DP", "", 500, ReportSession::kDay + 0.2},
        {"CF", "XAGUSD", 0, ReportSession::kDay + 0.4},
    };
    // Three fund movements out of time order: a loss, a deposit with no symbol and a zero CF
    // entry, each with a GBK-encoded description.
    for (const auto& r : rows) {
        model::TCustFundItem f;
        f.FUNDTYPE = r.type;
        f.SYMBOL = r.symbol;
        f.AMOUNT = r.amount;
        f.DTLOG = r.dtLog;
        f.DES = Utf8ToGbk("说明");
        serial::encodeRecord(f, out);
    }
    return out;
}

QString ShippedLayoutDir()
{
#ifdef ZEPORA_REPORT_LAYOUTS
    return QStringLiteral(ZEPORA_REPORT_LAYOUTS);
#else
    const char* root = std::getenv("ZEPORA_SOURCE_DIR");
    return QDir(QString::fromLocal8Bit(root ? root : ".")).filePath(QStringLiteral("data/reports"));
#endif
}

} // namespace zepora::test
