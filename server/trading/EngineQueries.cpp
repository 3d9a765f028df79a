/*
 * Read-only queries of one account. Bills come from the in-memory book. History rows, fund rows
 * and a fund summary for a time range come from the store and are encoded back to back into a byte
 * buffer. An unknown account yields empty output.
 */
#include "server/trading/TradingEngine.h"

#include "model/Rounding.h"
#include "model/TCustFundItem.h"
#include "model/TCustFundSummItem.h"
#include "serial/TSerializer.h"

namespace zepora::dealer {

using namespace zepora::model;
using serial::FieldValue;

// Account and symbol match without regard to case, and an empty symbol means all. The pointers
// refer into the book and stay valid only until the book changes.
std::vector<const TCustBillItem*> TradingEngine::billsOf(const std::string& custId, int state,
                                                         const std::string& symbol) const
{
    std::vector<const TCustBillItem*> out;
    auto book = m_books.find(upperKey(custId));
    if (book == m_books.end()) return out;
    for (const auto& [id, b] : book->second.bills)
        if (b->State == state && (symbol.empty() || upperKey(symbol) == upperKey(b->Symbol))) out.push_back(b.get());
    return out;
}

core::Bytes TradingEngine::queryHistory(const std::string& custId, double from, double to)
{
    core::Bytes out;
    const TCustomerItem* c = customer(custId);
    if (!c) return out;
    // The range is inclusive at both ends and ordered by close time, then FID. The account's
    // stored id is bound rather than the caller's spelling, which customer() matched
    // case-insensitively.
    for (auto& h : m_store.history().selectAll<TCustHistoryItem>("\"CUSTID\" = ?1 AND \"CLOSEDT\" >= ?2 AND \"CLOSEDT\" <= ?3",
                                                                 {FieldValue(c->CustId), FieldValue(from), FieldValue(to)},
                                                                 "\"CLOSEDT\", \"FID\""))
        serial::encodeRecord(*h, out);
    return out;
}

core::Bytes TradingEngine::queryFunds(const std::string& custId, double from, double to, const std::string& fundType)
{
    core::Bytes out;
    const TCustomerItem* c = customer(custId);
    if (!c) return out;
    std::string where = "\"CUSTID\" = ?1 AND \"DTLOG\" >= ?2 AND \"DTLOG\" <= ?3";
    std::vector<FieldValue> binds = {FieldValue(c->CustId), FieldValue(from), FieldValue(to)};
    // A non-empty fund type adds a fourth bound condition.
    if (!fundType.empty()) {
        where += " AND \"FUNDTYPE\" = ?4";
        binds.emplace_back(fundType);
    }
    for (auto& f : m_store.funds().selectAll<TCustFundItem>(where, binds, "\"DTLOG\", \"FID\""))
        serial::encodeRecord(*f, out);
    return out;
}

core::Bytes TradingEngine::queryFundSumms(const std::string& custId, double from, double to)
{
    core::Bytes out;
    TCustomerItem* c = customer(custId);
    if (!c) return out;
    TCustFundSummItem s;
    s.iCustId = c->iCustId;
    s.CustId = c->CustId;
    s.compid = c->CompId;
    if (const TCompanyItem* comp = company(c->CompId)) s.CompName = comp->CName;
    s.custname = c->FirstName;
    s.Sale = c->Sale;
    s.dtStart = from;
    s.dtEnd = to;
    auto before = m_store.funds().selectAll<TCustFundItem>("\"CUSTID\" = ?1 AND \"DTLOG\" < ?2",
                                                           {FieldValue(c->CustId), FieldValue(from)}, "\"DTLOG\", \"FID\"");
    // The opening balance is the LASTAMOUNT of the last movement before `from`, or 0 with none.
    s.Balance_Start = before.empty() ? 0 : before.back()->LASTAMOUNT;
    s.Balance_End = s.Balance_Start;
    for (auto& f : m_store.funds().selectAll<TCustFundItem>("\"CUSTID\" = ?1 AND \"DTLOG\" >= ?2 AND \"DTLOG\" <= ?3",
                                                            {FieldValue(c->CustId), FieldValue(from), FieldValue(to)},
                                                            "\"DTLOG\", \"FID\"")) {
        const std::string& t = f->FUNDTYPE;
        // Each known fund type adds into its own total. Other types go into no total but still
        // move Balance_End.
        double* sum = t == "DP" ? &s.Amount_DP : t == "WH" ? &s.Amount_WH : t == "PL" ? &s.Amount_PL
                    : t == "CF" ? &s.Amount_CF : t == "PF" ? &s.Amount_PF : t == "FC" ? &s.Amount_FC
                    : t == "AD" ? &s.Amount_AD : t == "DV" ? &s.Amount_DV : nullptr;
        if (sum) *sum = RoundTo(*sum + f->AMOUNT, 2);
        // Follows the last movement in the range, in DTLOG then FID order.
        s.Balance_End = f->LASTAMOUNT;
    }
    for (auto& h : m_store.history().selectAll<TCustHistoryItem>("\"CUSTID\" = ?1 AND \"CLOSEDT\" >= ?2 AND \"CLOSEDT\" <= ?3",
                                                                 {FieldValue(c->CustId), FieldValue(from), FieldValue(to)})) {
        s.HBillQty += h->QTY;
        s.HBillAmount += h->AMOUNT;
        s.HBillNum += 1;
    }
    // Balance, equity, margin and MTM are the live figures, not figures as at `to`.
    recalcAccount(*c);
    s.Balance = c->Balance;
    s.Equity = c->Equity;
    s.usedMrg = c->usedMrg;
    s.MTMpl = c->MTMpl;
    serial::encodeRecord(s, out);
    return out;
}

} // namespace zepora::dealer
