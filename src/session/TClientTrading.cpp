/*
 * Wraps one trading link and turns the trading protocol into calls that return true or false. The
 * constructor wires the link's push, connect and disconnect callbacks, and SetActive copies
 * Timeout and Config into the link before it connects. Awaited commands encode a record with
 * encodeRequest and send it through request, which waits for the answer. They then check the
 * answer's command and decode its data into the caller's object, and on failure set a text from
 * MessageFor. Posted commands go out through PostRequest and return without waiting; frames the
 * server sends on its own reach HandlePush. After a reconnection, onReconnected signs in again
 * with Customer, but only once Login has succeeded.
 */
#include "session/TClientTrading.h"

#include "core/DebugLog.h"
#include "core/TextUtils.h"
#include "model/TCompParams.h"
#include "model/TCompanyItem.h"
#include "model/TCustBillSumms.h"
#include "model/TCustBill_Query.h"
#include "model/TCustBills.h"
#include "model/TCustFundSumms.h"
#include "model/TCustFund_Query.h"
#include "model/TCustFunds.h"
#include "model/TCustHistorys.h"
#include "model/TCustomerItem.h"
#include "model/TMails.h"
#include "model/TProducts.h"
#include "model/TSYSParams.h"
#include "model/TTickContainer.h"
#include "net/TIPClientTrading.h"
#include "serial/TClientConfig.h"
#include "serial/TSYSResources.h"
#include "serial/TSerializer.h"

namespace zepora::session {

namespace {
// A request record larger than this does not fit the link's request buffer.
constexpr std::size_t kMaxRequestRecord = 8187;


// The bill query of one account's bills in one state, its sub-accounts included, any account type.
void fillAccountQuery(model::TCustBill_Query& query, const std::string& custId, int state)
{
    query.BillState = state;
    query.CustId = custId;
    query.CustiType = -1;
    query.subCust = 1;
}
} // namespace

// The callbacks below capture this; the link is owned through m_link and is destroyed with this
// object.
TClientTrading::TClientTrading() : m_link(std::make_unique<net::TIPClientTrading>())
{
    // Both flags are set once here, before any connection; with AutoReconnect a later OnConnected
    // also runs onReconnected.
    m_link->Compress = true;
    m_link->AutoReconnect = true;
    m_link->OnPushData = [this](net::TIPClientTrading&, std::int16_t command, const char* data, int len) {
        HandlePush(command, data, len);
    };
    // Listeners see Up before the re-login request is sent; on the first connection SessionKind is
    // still 0, so onReconnected does nothing.
    m_link->OnConnected = [this](net::TIPClientBase&, const std::string&, int) {
        if (OnLinkChanged) OnLinkChanged(LinkStatus::Change::Up);
        onReconnected();
    };
    m_link->OnDisconnected = [this](net::TIPClientBase&, const std::string&, int) {
        if (OnLinkChanged) OnLinkChanged(m_closing ? LinkStatus::Change::Closed : LinkStatus::Change::Dropped);
    };
}

TClientTrading::~TClientTrading() = default;

std::string TClientTrading::MessageFor(int code, std::string_view def) const
{
    return serial::MessageFor(Resources, code, def);
}

// Does nothing when the requested state already holds. Otherwise it always disconnects first; for
// true it then reapplies Timeout and, when Config is set, the host, port and proxy settings, and
// reconnects. A false-to-true call therefore disconnects a link that is already down before
// configuring it.
void TClientTrading::SetActive(bool value)
{
    if (value == IsActive()) return;
    // m_closing is true only during this disconnect, so an OnDisconnected raised inside this call
    // reports Closed, and any other drop reports Dropped.
    m_closing = true;
    m_link->SetConnected(false);
    m_closing = false;
    if (!value) return;
    m_link->RequestTimeout = Timeout;
    if (Config) {
        m_link->RemoteHost = Config->ZEP_Host;
        m_link->RemotePort = Config->Trade_Port;
        m_link->FirewallType = static_cast<std::uint8_t>(Config->ProxyIs);
        m_link->FirewallHost = Config->ProxyHost;
        m_link->FirewallPort = Config->ProxyPort;
        m_link->FirewallUser = Config->ProxyUser;
        m_link->FirewallPassword = Config->ProxyPassword;
    }
    m_link->SetConnected(true);
}

bool TClientTrading::IsActive() const { return m_link->IsConnected(); }

// With LateAnswer::Drop the final argument tells the link to discard an answer that arrives after
// the time-out instead of routing it to HandlePush. answer.data is the pointer returned by the
// link, and every caller reads it before making another request.
bool TClientTrading::request(std::int16_t command, const core::Bytes& payload, Answer& answer, LateAnswer late)
{
    int len = 0;
    const char* data = nullptr;
    std::int16_t answerCommand = 0;
    if (!m_link->SendRequest(command, payload.data(), static_cast<int>(payload.size()), len, data, answerCommand,
                             late == LateAnswer::Drop))
        return false;
    answer = Answer{answerCommand, data, len};
    return true;
}

// payload is cleared first; any std::exception from encoding gives false. Size is checked after
// encoding, so a 8188-byte record fails while one of 8187 bytes passes.
bool TClientTrading::encodeRequest(const serial::TRecord& record, core::Bytes& payload) const
{
    payload.clear();
    try {
        serial::encodeRecord(record, payload);
    } catch (const std::exception&) {
        return false;
    }
    return payload.size() <= kMaxRequestRecord;
}

// ---- awaited commands ----

bool TClientTrading::Login(model::TCustomerItem& customer, int& code)
{
    core::Bytes payload;
    if (!encodeRequest(customer, payload)) return false;
    // Only a request that got no answer is retried, each time setting code 10002; any answer ends
    // the loop. Three unanswered sends return false with code 10002, and an encoding failure
    // returns false without touching code.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Answer a;
        if (!request(cmd::Login, payload, a)) {
            code = 10002;
            continue;
        }
        // Both bOnline and SessionKind must be set here for onReconnected to sign in again later.
        if (a.command == cmd::SignedIn) {
            customer.bOnline = 1;
            SessionKind = 1;
            return true;
        }
        code = ResultCodeOf(a.data, a.len);
        return false;
    }
    return false;
}

bool TClientTrading::ReLogin(model::TCustomerItem& customer, std::string& msg)
{
    // A single attempt under cmd::ReLogin, sending the same customer record as Login; if encoding
    // fails, msg is left as it was.
    core::Bytes payload;
    if (!encodeRequest(customer, payload)) return false;
    Answer a;
    if (!request(cmd::ReLogin, payload, a)) {
        msg = MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
        return false;
    }
    if (a.command == cmd::SignedIn) return true;
    msg = MessageFor(ResultCodeOf(a.data, a.len), DefaultMessage(DefaultText::SignInFailed));
    return false;
}

bool TClientTrading::GetSysParams(model::TSYSParams& params, std::string& msg)
{
    Answer a;
    if (!request(cmd::SysParams, {}, a)) {
        msg = MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
        return false;
    }
    // An answer with another command returns false without setting msg, while a decode failure
    // sets it.
    if (a.command != cmd::SysParams) return false;
    if (!params.ReadFromBuf(a.data, a.len, false, true)) {
        msg = MessageFor(10001, DefaultMessage(DefaultText::UnknownError));
        return false;
    }
    return true;
}

bool TClientTrading::GetCompany(const std::string& compId, model::TCompanyItem& company, std::string& msg)
{
    Answer a;
    // The raw text of compId is the whole payload.
    if (!request(cmd::Company, compId, a)) {
        msg = MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
        return false;
    }
    if (a.command != cmd::Company) return false;
    if (!readCompany(a.data, a.len, company)) {
        msg = MessageFor(10001, DefaultMessage(DefaultText::UnknownError));
        return false;
    }
    // OnCompanyChanged fires only after the company has been read successfully.
    if (OnCompanyChanged) OnCompanyChanged();
    return true;
}

bool TClientTrading::GetCustomer(const std::string& custId, model::TCustomerItem& customer, std::string& msg)
{
    Answer a;
    if (!request(cmd::Customer, custId, a)) {
        msg = MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
        return false;
    }
    // Here a wrong answer command and a decode failure both produce the unknown-error text.
    if (a.command != cmd::Customer || !readCustomer(a.data, a.len, customer)) {
        msg = MessageFor(10001, DefaultMessage(DefaultText::UnknownError));
        return false;
    }
    if (OnCustomerChanged) OnCustomerChanged();
    return true;
}

bool TClientTrading::GetProducts(model::TProducts& products, std::string& msg)
{
    Answer a;
    if (!request(cmd::Products, {}, a)) {
        msg = MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
        return false;
    }
    if (a.command != cmd::Products || !readProducts(a.data, a.len, products)) {
        msg = MessageFor(10001, DefaultMessage(DefaultText::UnknownError));
        return false;
    }
    if (OnProductsChanged) OnProductsChanged();
    return true;
}

bool TClientTrading::GetCompParams(const std::string& compId, model::TCompParams& params)
{
    Answer a;
    // No message on any failure; the caller only sees false.
    if (!request(cmd::CompParams, compId, a) || a.command != cmd::CompParams) return false;
    return params.ReadFromBuf(a.data, a.len, true);
}

bool TClientTrading::QueryBills(const model::TCustBill_Query& query, model::TCustBills& bills)
{
    core::Bytes payload;
    if (!encodeRequest(query, payload)) return false;
    // bills is cleared after encoding succeeds but before sending, so a failed request leaves it
    // empty, while an encoding failure leaves it as it was.
    bills.Clear();
    Answer a;
    if (!request(cmd::QueryBills, payload, a)) return false;
    // Four answer commands are accepted and all are decoded the same way into bills.
    if (a.command != cmd::QueryBills && a.command != cmd::QueryDone && a.command != cmd::AllBills &&
        a.command != cmd::AllPending)
        return false;
    return bills.ReadFromBuf(a.data, a.len, false);
}

bool TClientTrading::QueryHistory(const model::TCustBill_Query& query, model::TCustHistorys& historys,
                                  LateAnswer late)
{
    core::Bytes payload;
    if (!encodeRequest(query, payload)) return false;
    // As in QueryBills, historys is emptied before the request, so any later failure leaves it
    // empty.
    historys.Clear();
    Answer a;
    if (!request(cmd::QueryHistory, payload, a, late) || a.command != cmd::QueryHistory) return false;
    return historys.ReadFromBuf(a.data, a.len, true);
}

bool TClientTrading::QueryFunds(const model::TCustFund_Query& query, model::TCustFunds& funds, LateAnswer late)
{
    core::Bytes payload;
    if (!encodeRequest(query, payload)) return false;
    funds.Clear();
    Answer a;
    if (!request(cmd::Funds, payload, a, late)) return false;
    // A QueryDone answer is accepted here as well as Funds.
    if (a.command != cmd::Funds && a.command != cmd::QueryDone) return false;
    return funds.ReadFromBuf(a.data, a.len, false, true);
}

bool TClientTrading::QueryFundSumms(const model::TCustFund_Query& query, model::TCustFundSumms& summs,
                                    LateAnswer late)
{
    core::Bytes payload;
    if (!encodeRequest(query, payload)) return false;
    summs.Clear();
    Answer a;
    if (!request(cmd::FundSumms, payload, a, late)) return false;
    if (a.command != cmd::FundSumms && a.command != cmd::QueryDone) return false;
    return summs.ReadFromBuf(a.data, a.len, false, false);
}

bool TClientTrading::RegisterCustomer(model::TCustomerItem& customer, std::string& msg)
{
    core::Bytes payload;
    if (!encodeRequest(customer, payload)) return false;
    Answer a;
    if (!request(cmd::RegisterCustomer, payload, a)) {
        msg = MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
        return false;
    }
    // Only Done counts as success; the server's customer record is then read back into the
    // caller's object.
    if (a.command != cmd::Done) {
        msg = MessageFor(ResultCodeOf(a.data, a.len), DefaultMessage(DefaultText::RegisterFailed));
        return false;
    }
    int consumed = 0;
    if (!customer.ReadObjectFromBuf(a.data, a.len, consumed)) {
        msg = MessageFor(10003, DefaultMessage(DefaultText::SerialError));
        return false;
    }
    return true;
}

bool TClientTrading::ChangePassword(const std::string& custId, std::uint8_t kind, const std::string& newDigest,
                                    std::string& msg)
{
    const TPasswordChange change{custId, kind, newDigest};
    Answer a;
    if (!request(cmd::ChangePassword, change.encode(), a)) {
        msg = MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
        return false;
    }
    if (a.command == cmd::Done) {
        // A reconnection signs in again with the stored digest; the old one would now be refused.
        if (Customer && kind == 0 && core::SameText(Customer->CustId, custId)) Customer->password = newDigest;
        return true;
    }
    msg = MessageFor(ResultCodeOf(a.data, a.len), DefaultMessage(DefaultText::PasswordChangeFailed));
    return false;
}

// Shared by CancelPendingOrder and ModifyOrder. out is filled whenever the answer parses, even if
// the call then fails. Success needs both a Done command and result.done(); for example, a Done
// answer whose result is not done returns false with the text for result.Code.
bool TClientTrading::tradeResultCall(std::int16_t command, const model::TCustBillItem& bill, std::string& msg,
                                     TTradeResult* out)
{
    core::Bytes payload;
    if (!encodeRequest(bill, payload)) {
        msg = MessageFor(10003, DefaultMessage(DefaultText::SerialError));
        return false;
    }
    Answer a;
    if (!request(command, payload, a)) {
        msg = MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
        return false;
    }
    TTradeResult result;
    if (!TTradeResult::parse(a.data, a.len, result)) {
        msg = MessageFor(30000, DefaultMessage(DefaultText::TradeUnknown));
        return false;
    }
    if (out) *out = result;
    if (a.command == cmd::Done && result.done()) return true;
    msg = MessageFor(result.Code, DefaultMessage(DefaultText::TradeUnknown));
    return false;
}

bool TClientTrading::CancelPendingOrder(const model::TCustBillItem& bill, std::string& msg, TTradeResult* result)
{
    return tradeResultCall(cmd::CancelPending, bill, msg, result);
}

bool TClientTrading::ModifyOrder(const model::TCustBillItem& bill, std::string& msg, TTradeResult* result)
{
    return tradeResultCall(cmd::ModifyOrder, bill, msg, result);
}

// Builds the account query for state and forwards it to QueryBills.
bool TClientTrading::QueryBillsByState(const std::string& custId, int state, std::string& msg,
                                       model::TCustBills& bills)
{
    model::TCustBill_Query query;
    fillAccountQuery(query, custId, state);
    return QueryBills(query, bills);
}

// Takes the end date before the start date and copies both into the query unchanged.
bool TClientTrading::QueryHistoryRange(const std::string& custId, int state, model::TCustHistorys& historys,
                                       double dateEnd, double dateStart)
{
    model::TCustBill_Query query;
    fillAccountQuery(query, custId, state);
    query.dtEnd = dateEnd;
    query.dtStart = dateStart;
    return QueryHistory(query, historys);
}

// ---- posted commands ----

bool TClientTrading::RefreshAccount(const std::string& custId)
{
    // True means only that the post was made; no answer is awaited.
    return m_link->PostRequest(cmd::RefreshAccount, custId.data(), static_cast<int>(custId.size()));
}

// Sends the command with an empty payload.
bool TClientTrading::StartPush() { return m_link->PostRequest(cmd::StartPush, nullptr, 0); }

bool TClientTrading::CloseAll(const std::string& custId)
{
    return m_link->PostRequest(cmd::CloseAll, custId.data(), static_cast<int>(custId.size()));
}

// Mirrors tradeResultCall without waiting: encoding and posting failures set different texts.
bool TClientTrading::postRecord(std::int16_t command, const model::TCustBillItem& bill, std::string& msg)
{
    core::Bytes payload;
    if (!encodeRequest(bill, payload)) {
        msg = MessageFor(10003, DefaultMessage(DefaultText::SerialError));
        return false;
    }
    if (!m_link->PostRequest(command, payload.data(), static_cast<int>(payload.size()))) {
        msg = MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
        return false;
    }
    return true;
}

bool TClientTrading::SendNewOrder(const model::TCustBillItem& bill, std::string& msg)
{
    return postRecord(cmd::NewOrder, bill, msg);
}

bool TClientTrading::SendCloseOrder(const model::TCustBillItem& bill, std::string& msg)
{
    return postRecord(cmd::CloseOrder, bill, msg);
}

// ---- pushes and reconnection ----

void TClientTrading::onReconnected()
{
    // Runs on every OnConnected. It signs in again only after a successful Login and with a
    // Customer marked online; ReLogin's message is discarded, so a failure here is silent.
    if (SessionKind == 1 && Customer && Customer->bOnline == 1) {
        std::string ignored;
        ReLogin(*Customer, ignored);
    }
}

} // namespace zepora::session
