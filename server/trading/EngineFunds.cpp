// Money the operator moves (deposits, withdrawals, adjustments, dividends) and the daily dividend.
#include "server/trading/TradingEngine.h"

#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "model/Rounding.h"

#include <charconv>
#include <cmath>
#include <set>

namespace zepora::dealer {

using namespace zepora::model;

namespace {
// Tolerance for comparing money amounts that have gone through rounding.
constexpr double kEps = 1e-9;

struct FundKind {
    const char* code;
    const char* meaning; // the record's description when the operator gives none
};
// The codes fundMovement accepts; meaning is converted to GBK and used when the operator gives no
// description.
const FundKind kFundKinds[] = {{"DP", "存款"}, {"WH", "取款"},     {"PL", "盈亏"}, {"PF", "仓息"},
                               {"CF", "加工费"}, {"FC", "财务费用"}, {"AD", "调整"}, {"DV", "红利"}};

const FundKind* fundKind(const std::string& code)
{
    // The code is compared after upperKey, so "dp" finds DP.
    for (const FundKind& k : kFundKinds)
        if (upperKey(code) == k.code) return &k;
    return nullptr;
}
} // namespace

double TradingEngine::dividendRate() const
{
    // The first SYSBALANCEPF parameter with State 1 decides. Its whole value must parse as a
    // finite number, or else the rate is 0.
    for (const auto& p : m_sysParams) {
        if (upperKey(p->ParamId) != "SYSBALANCEPF" || p->State != 1) continue;
        double rate = 0;
        const std::string& v = p->ParamValue;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), rate);
        return ec == std::errc() && end == v.data() + v.size() && std::isfinite(rate) ? rate : 0;
    }
    return 0;
}

bool TradingEngine::fundMovement(const std::string& custId, const std::string& type, double amount,
                                 const std::string& des, ChangeSet& changes, std::string& error)
{
    const FundKind* kind = fundKind(type);
    // Only deposits and withdrawals must be positive; the other kinds may go either way.
    const bool positive = kind && (kind->code == std::string("DP") || kind->code == std::string("WH"));
    // A non-finite amount becomes 0 and is refused below; 0.004 rounds to 0.00 and is refused as
    // well.
    const double moved = std::isfinite(amount) ? RoundTo(amount, 2) : 0;
    if (!customer(custId)) error = "unknown account " + custId;
    else if (!kind) error = "unknown fund type " + type + " (DP WH PL PF CF FC AD DV)";
    else if (moved == 0) error = "the amount must be a number other than 0";
    else if (positive && moved < 0) error = "a deposit or a withdrawal is a positive amount";
    // Checks run in order and report the first failure: account, then type, then amount.
    if (!error.empty()) return false;
    const bool withdrawal = kind->code == std::string("WH");
    const bool done = changeAccount(
        custId,
        [&](AccountBook& draft, ChangeSet& pushes) {
            if (withdrawal) {
                // The draft is recalculated before the check so that usblMrg is current for it.
                recalc(draft);
                if (moved > draft.customer->usblMrg + kEps) {
                    error = "the withdrawal is more than the usable margin";
                    return false;
                }
            }
            // A withdrawal is stored as a negative amount: WH 500 writes -500.00.
            addFund(draft, kind->code, withdrawal ? -moved : moved, nullptr,
                    des.empty() ? core::Utf8ToGbk(kind->meaning) : des);
            pushes.account = true;
            return true;
        },
        changes);
    // Store errors thrown by changeAccount are not caught here and propagate to the caller.
    if (!done) return false;
    // Reads the book again after the draft was taken into it, so the logged balance is the
    // committed one.
    const TCustomerItem* c = customer(custId);
    core::WriteLogFmt("fund %s %s %.2f, balance %.2f", c->CustId.c_str(), kind->code, withdrawal ? -moved : moved,
                      c->Balance);
    return true;
}

std::vector<ChangeSet> TradingEngine::creditDividends()
{
    // Every account is marked due when the rate is not zero; retryDividends then works through the
    // marks.
    m_dividendDue.clear();
    if (dividendRate() != 0)
        for (const auto& [key, book] : m_books) m_dividendDue.insert(key);
    return retryDividends();
}

std::vector<ChangeSet> TradingEngine::retryDividends()
{
    std::vector<ChangeSet> out;
    const double rate = dividendRate();
    // Iterates over a copy because the loop erases from m_dividendDue.
    const std::set<std::string> due = m_dividendDue;
    for (const std::string& key : due) {
        ChangeSet changes;
        try {
            changeAccount(
                key,
                [&](AccountBook& draft, ChangeSet& pushes) {
                    const double balance = draft.customer->Balance;
                    // The rate is per ten thousand of a positive balance: balance 50000 at rate 2
                    // gives 10.00. A zero amount returns false, which rolls back and writes no
                    // fund row.
                    const double amount = balance > 0 ? RoundTo(balance * rate / 10000, 2) : 0;
                    if (amount == 0) return false;
                    addFund(draft, "DV", amount, nullptr, core::Utf8ToGbk("日红利"));
                    pushes.account = true;
                    return true;
                },
                changes);
        } catch (const std::exception& e) {
            // A store error keeps the account marked, so a later retryDividends tries it again.
            logStoreError("dividend", key, e);
            continue;
        }
        // The mark is also removed when the change returned false, as with a zero amount.
        m_dividendDue.erase(key);
        if (!changes.empty()) out.push_back(std::move(changes));
    }
    return out;
}

} // namespace zepora::dealer
