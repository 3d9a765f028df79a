/*
 * Serves one trading connection. Each body is a 4-byte little-endian tag, a 2-byte command and a
 * payload: onBody splits off the header and dispatch routes on the command. Before sign-in, only
 * the echo, sign-in and registration commands are served. After sign-in, dispatchQuery and then
 * dispatchOrder handle the command. Sign-ins are throttled both by PeerGuard and by per-connection
 * counters. Order commands fill a ChangeSet that TradingService::publish sends to every session of
 * the account. The connection is held in a QPointer, so each use checks that it still exists.
 */
#include "server/trading/TradingSession.h"

#include "core/DebugLog.h"
#include "model/TCompParamItem.h"
#include "model/TCustBill_Query.h"
#include "model/TCustFund_Query.h"
#include "model/TMailItem.h"
#include "serial/TSerializer.h"
#include "server/link/DealerConnection.h"
#include "server/link/LogText.h"
#include "server/trading/TradingService.h"
#include "session/TradeMessages.h"

#include <cstdio>

namespace zepora::dealer {

using namespace zepora::model;
namespace cmd = zepora::session::cmd;

namespace {
// Refused sign-ins on one connection are counted in m_failedSignIns, including refusals caused by
// a PeerGuard wait; the fifth refusal aborts the connection.
constexpr int kMaxFailedSignIns = 5;
// A person registers one practice account; a connection that keeps registering is a script.
constexpr int kMaxRegistrations = 3;

// A SerialError thrown while decoding propagates to onBody, which aborts the connection rather
// than answering.
template <class R>
void decodeWhole(R& rec, std::string_view payload)
{
    serial::decodeRecord(rec, payload);
}

// An order the store could not take is refused like any other, so the client's wait ends with an answer.
TradeResult storeFailed(const std::string& custId, const char* what, const std::string& billId, const StoreError& e,
                        ChangeSet& changes)
{
    // The failure goes both to stderr and to the log file.
    std::fprintf(stderr, "trading: %s of %s not done, store error: %s\n", what, custId.c_str(), e.what());
    core::WriteLogFmt("trading: %s of %s not done, store error: %s", what, custId.c_str(), e.what());
    // The ChangeSet is reset so that nothing the failed operation may have recorded gets
    // published.
    changes = ChangeSet();
    TradeResult r;
    r.billId = billId;
    r.code = code::kTradeUnknown;
    return r;
}

core::Bytes resultBytes(const TradeResult& r)
{
    session::TTradeResult t;
    // Only the first 11 characters of the bill id are sent; for example, a 14-character id loses
    // its last three.
    t.BillId = r.billId.substr(0, 11);
    t.Price = r.price;
    t.Status = r.status;
    t.Code = r.code;
    return t.encode();
}
} // namespace

TradingSession::TradingSession(TradingService& service, DealerConnection* connection)
    : m_service(service), m_connection(connection)
{
    // The handler captures this, so the destructor clears it before the session goes.
    m_connection->setBodyHandler([this](std::string_view body) { onBody(body); });
    const int seconds = m_service.guard().limits().signInSeconds;
    // The limit is in seconds and the deadline in milliseconds, so 30 becomes 30000. A value of
    // zero or less sets no deadline; a successful sign-in clears it.
    if (seconds > 0) m_connection->setDeadline(seconds * 1000, "no sign-in within " + std::to_string(seconds) + " s");
}

TradingSession::~TradingSession()
{
    // m_connection becomes null if the connection object has already been deleted.
    if (m_connection) {
        m_connection->setBodyHandler({});
        m_connection->setClosedHandler({});
    }
}

bool TradingSession::isOpen() const { return m_connection && m_connection->isOpen(); }

void TradingSession::send(std::uint32_t tag, std::int16_t command, std::string_view payload)
{
    if (!isOpen()) return;
    core::Bytes body;
    // The 6 header bytes are the 4-byte tag plus the 2-byte command.
    body.reserve(6 + payload.size());
    core::putLE32(body, static_cast<std::int32_t>(tag));
    core::putLE16(body, command);
    body.append(payload);
    m_connection->send(body);
}

void TradingSession::endSession()
{
    // The frame is queued before the id is cleared. Once the id is cleared, pushTo and
    // endOtherSessions no longer match this session, and closeAfterFlush lets the frame go out
    // first.
    send(0, cmd::SessionEnd, {});
    std::fprintf(stderr, "trading: session of %s ended: signed in elsewhere\n", m_custId.c_str());
    m_custId.clear();
    if (m_connection) m_connection->closeAfterFlush();
}

void TradingSession::refuse(std::uint32_t tag, int code)
{
    core::Bytes payload;
    // The refusal code travels as a 4-byte little-endian payload.
    core::putLE32(payload, code);
    send(tag, cmd::Refused, payload);
}

void TradingSession::onBody(std::string_view body)
{
    // Fewer than 6 bytes cannot hold the header. An empty body or one made only of CR and LF is
    // dropped without closing, because find_first_not_of returns npos for it.
    if (body.size() < 6) {
        // A keep-alive that went through the compressor is harmless; anything else this short is not.
        if (body.find_first_not_of("\r\n") != std::string_view::npos && m_connection)
            m_connection->abort("body shorter than its header");
        return;
    }
    const auto tag = static_cast<std::uint32_t>(core::getLE32(body.data()));
    const std::int16_t command = core::getLE16(body.data() + 4);
    try {
        dispatch(tag, command, body.substr(6));
    } catch (const serial::SerialError& e) {
        if (m_connection) m_connection->abort("command " + std::to_string(command) + ": unreadable record: " + e.what());
    } catch (const std::exception& e) {
        core::WriteLogFmt("trading: command %d failed: %s", command, logText(e.what(), 200).c_str());
        refuse(tag, code::kTradeUnknown);
    }
}

bool TradingSession::ownText(std::string_view text) const
{
    // With no account signed in, no text counts as this session's own.
    return !m_custId.empty() && upperKey(std::string(text)) == upperKey(m_custId);
}

void TradingSession::dispatch(std::uint32_t tag, std::int16_t command, std::string_view payload)
{
    switch (command) {
    // Command -1 is echoed back with the same tag and payload, even before sign-in.
    case -1:
        send(tag, -1, payload);
        return;
    case cmd::Login:
    case cmd::ReLogin:
        signIn(tag, payload);
        return;
    case cmd::RegisterCustomer:
        registerAccount(tag, payload);
        return;
    default:
        break;
    }
    // Everything else belongs to a signed-in account; a reconnected client signs in again first. A
    // connection that sends anything else first is not a terminal: it is answered and let go.
    if (m_custId.empty()) {
        refuse(tag, code::kDenied);
        if (m_connection) {
            std::fprintf(stderr, "trading: closing %s: command %d before a sign-in\n", m_connection->peer().c_str(),
                         command);
            m_connection->closeAfterFlush();
        }
        return;
    }
    // Query commands are tried before order commands; a command that neither one knows is refused.
    if (dispatchQuery(tag, command, payload) || dispatchOrder(tag, command, payload)) return;
    refuse(tag, code::kDenied);
}

void TradingSession::signIn(std::uint32_t tag, std::string_view payload)
{
    TCustomerItem req;
    decodeWhole(req, payload);
    if (!m_connection) return;
    PeerGuard& guard = m_service.guard();
    const std::string& address = m_connection->address();
    // An address or an account that keeps getting sign-ins wrong waits longer each time; meanwhile no
    // password is tried. A success elsewhere (a practice account's password is public) lifts nothing.
    if (const std::int64_t wait = guard.signInWait(address, req.CustId); wait > 0) {
        std::fprintf(stderr, "trading: sign-in of '%s' from %s refused: %lld ms to wait after failed sign-ins\n",
                     logText(req.CustId).c_str(), address.c_str(), static_cast<long long>(wait));
        return refuseSignIn(tag, code::kLoginDenied);
    }
    std::string id;
    const int rc = m_service.engine().login(req.CustId, req.password, id);
    if (rc != 0) {
        std::fprintf(stderr, "trading: sign-in of '%s' refused (%d)\n", logText(req.CustId).c_str(), rc);
        // Only accounts that exist are counted, so that made-up names cannot fill the table.
        guard.signInFailed(address, rc == code::kNoAccount || rc == code::kAccountEmpty ? std::string() : req.CustId);
        return refuseSignIn(tag, rc);
    }
    guard.signInSucceeded(id);
    // This order matters: the deadline is cleared and the counter reset, then the id is set, and
    // then every other session of the same account is ended, with this one exempted by pointer.
    m_connection->clearDeadline();
    m_failedSignIns = 0;
    m_custId = id;
    m_service.endOtherSessions(id, this);
    std::fprintf(stderr, "trading: %s signed in from %s\n", id.c_str(), m_connection->peer().c_str());
    // The account record answers the sign-in's own tag.
    sendAccount(tag, cmd::SignedIn);
}

void TradingSession::refuseSignIn(std::uint32_t tag, int code)
{
    refuse(tag, code);
    // Pre-increment means the fifth refusal on this connection aborts it.
    if (++m_failedSignIns >= kMaxFailedSignIns && m_connection) m_connection->abort("too many failed sign-ins");
}

void TradingSession::registerAccount(std::uint32_t tag, std::string_view payload)
{
    TCustomerItem req;
    decodeWhole(req, payload);
    if (!m_connection) return;
    const std::string& address = m_connection->address();
    // Two limits apply: this connection's own count and PeerGuard's per-address check.
    if (m_registrations >= kMaxRegistrations || !m_service.guard().mayRegister(address)) {
        std::fprintf(stderr, "trading: registration from %s refused: too many\n", address.c_str());
        return refuse(tag, code::kRegisterFailed);
    }
    std::string id;
    const int rc = m_service.engine().registerCustomer(req, id);
    if (rc != 0) return refuse(tag, rc);
    // Only successful registrations count toward either limit.
    ++m_registrations;
    m_service.guard().registered(address);
    std::fprintf(stderr, "trading: practice account %s registered from %s\n", id.c_str(), address.c_str());
    core::Bytes out;
    serial::encodeRecord(*m_service.engine().customer(id), out);
    send(tag, cmd::Done, out);
}

void TradingSession::changePassword(std::uint32_t tag, std::string_view payload)
{
    session::TPasswordChange req;
    // A payload that does not parse is refused with kPasswordChange before the engine is called.
    if (!session::TPasswordChange::parse(payload.data(), static_cast<int>(payload.size()), req))
        return refuse(tag, code::kPasswordChange);
    // The engine receives both the signed-in id and the id in the request, and its non-zero result
    // is sent back as the refusal code.
    const int rc = m_service.engine().changePassword(m_custId, req.CustId, req.Kind, req.NewDigest);
    if (rc != 0) return refuse(tag, rc);
    std::fprintf(stderr, "trading: %s changed its password\n", m_custId.c_str());
    send(tag, cmd::Done, {});
}

void TradingSession::sendAccount(std::uint32_t tag, std::int16_t command)
{
    TradingEngine& e = m_service.engine();
    TCustomerItem* c = e.customer(m_custId);
    // If the account can no longer be found, the reply is a kNoAccount refusal.
    if (!c) return refuse(tag, code::kNoAccount);
    e.recalcAccount(*c);
    c->bOnline = 1;
    core::Bytes out;
    serial::encodeRecord(*c, out);
    send(tag, command, out);
}

void TradingSession::startPushes()
{
    // The flag is set first, so refreshAccounts and pushToStarted include this session from now
    // on.
    m_pushStarted = true;
    const double now = m_service.engine().now();
    core::Bytes out;
    // The query selects mails whose dtEnd is not yet past and that are addressed to everyone (an
    // empty mailto) or to this account, ordered by FId. All of them are packed into one frame, and
    // no frame is sent when there are none.
    for (auto& m : m_service.engine().store().mails().selectAll<TMailItem>(
             "\"dtEnd\" >= ?1 AND (\"mailto\" = ?2 OR \"mailto\" = ?3)",
             {serial::FieldValue(now), serial::FieldValue(std::string()), serial::FieldValue(m_custId)}, "\"FId\""))
        serial::encodeRecord(*m, out);
    if (!out.empty()) send(0, cmd::Mails, out);
}

bool TradingSession::dispatchQuery(std::uint32_t tag, std::int16_t command, std::string_view payload)
{
    TradingEngine& e = m_service.engine();
    const TCustomerItem* me = e.customer(m_custId);
    core::Bytes out;
    switch (command) {
    case cmd::SysParams:
        for (const auto& p : e.sysParams()) serial::encodeRecord(*p, out);
        break;
    case cmd::Company: {
        const std::string id(payload);
        const TCompanyItem* comp = e.company(id);
        // A company is returned only if it exists and is either ROOT or the caller's own company;
        // otherwise the request is refused.
        if (!comp || !(upperKey(id) == "ROOT" || upperKey(id) == upperKey(me->CompId))) {
            refuse(tag, code::kDenied);
            return true;
        }
        serial::encodeRecord(*comp, out);
        break;
    }
    case cmd::Customer:
        // The payload must name the signed-in account.
        if (!ownText(payload)) refuse(tag, code::kDenied);
        else sendAccount(tag, cmd::Customer);
        return true;
    case cmd::Products:
        for (const auto& p : e.products()) serial::encodeRecord(*p, out);
        break;
    case cmd::CompParams:
        // The request must name the caller's company, and only parameters of that company are
        // encoded.
        if (upperKey(std::string(payload)) != upperKey(me->CompId)) {
            refuse(tag, code::kDenied);
            return true;
        }
        for (const auto& p : e.compParams())
            if (upperKey(p->CompId) == upperKey(me->CompId)) serial::encodeRecord(*p, out);
        break;
    case cmd::QueryBills:
    case cmd::QueryHistory: {
        TCustBill_Query q;
        decodeWhole(q, payload);
        if (!ownText(q.CustId)) {
            refuse(tag, code::kDenied);
            return true;
        }
        // The engine returns history already encoded, while bills are encoded one record at a
        // time.
        if (command == cmd::QueryHistory) out = e.queryHistory(m_custId, q.dtStart, q.dtEnd);
        else
            for (const TCustBillItem* b : e.billsOf(m_custId, q.BillState, q.Symbol)) serial::encodeRecord(*b, out);
        break;
    }
    case cmd::Funds:
    case cmd::FundSumms: {
        TCustFund_Query q;
        decodeWhole(q, payload);
        if (!ownText(q.CustId)) {
            refuse(tag, code::kDenied);
            return true;
        }
        out = command == cmd::Funds ? e.queryFunds(m_custId, q.dtStart, q.dtEnd, q.stype)
                                    : e.queryFundSumms(m_custId, q.dtStart, q.dtEnd);
        break;
    }
    case cmd::ChangePassword:
        changePassword(tag, payload);
        return true;
    case cmd::RefreshAccount:
        // The reply is sent with tag 0 and the Customer command, so the client receives it as a
        // push rather than as an answer to its tag.
        sendAccount(0, cmd::Customer);
        return true;
    case cmd::StartPush:
        startPushes();
        return true;
    default:
        return false;
    }
    // Any query that falls through to here is answered with its own tag and command, even when the
    // result is empty.
    send(tag, command, out);
    return true;
}

bool TradingSession::dispatchOrder(std::uint32_t tag, std::int16_t command, std::string_view payload)
{
    TradingEngine& e = m_service.engine();
    ChangeSet changes;
    TCustBillItem req;
    switch (command) {
    case cmd::NewOrder:
    case cmd::CloseOrder: {
        decodeWhole(req, payload);
        const bool open = command == cmd::NewOrder;
        TradeResult r;
        try {
            // A store failure becomes a refused result; any other exception reaches onBody.
            r = open ? e.newOrder(m_custId, req, changes) : e.closeOrder(m_custId, req, changes);
        } catch (const StoreError& ex) {
            r = storeFailed(m_custId, open ? "order" : "close", req.RefBillId, ex, changes);
        }
        std::fprintf(stderr, "trading: %s %s %s %s qty %d -> %s %u\n", m_custId.c_str(), open ? "order" : "close",
                     logText(open ? req.Symbol : req.RefBillId).c_str(), open ? logText(req.stype).c_str() : "",
                     req.Qty, r.ok() ? "done" : "refused", r.ok() ? r.status : r.code);
        // The result goes out as a tag-0 push whose command depends on both the kind of order and
        // its outcome, four cases in all.
        const std::int16_t push = open ? (r.ok() ? cmd::NewOrderResult : cmd::NewOrderResult2)
                                       : (r.ok() ? cmd::CloseOrderResult : cmd::CloseOrderResult2);
        send(0, push, resultBytes(r));
        break;
    }
    case cmd::CancelPending:
    case cmd::ModifyOrder: {
        decodeWhole(req, payload);
        const bool cancel = command == cmd::CancelPending;
        TradeResult r;
        try {
            r = cancel ? e.cancelOrder(m_custId, req, changes) : e.modifyOrder(m_custId, req, changes);
        } catch (const StoreError& ex) {
            r = storeFailed(m_custId, cancel ? "cancel" : "modify", req.BillId, ex, changes);
        }
        std::fprintf(stderr, "trading: %s %s %s -> %s %u\n", m_custId.c_str(), cancel ? "cancel" : "modify",
                     logText(req.BillId).c_str(), r.ok() ? "done" : "refused", r.ok() ? r.status : r.code);
        // Cancel and modify answer the request's tag with Done, whether or not the operation
        // succeeded.
        send(tag, cmd::Done, resultBytes(r));
        break;
    }
    case cmd::CloseAll:
        // A payload that does not name this account is ignored with no answer.
        if (!ownText(payload)) return true;
        try {
            e.closeAll(m_custId, changes);
        } catch (const StoreError& ex) {
            // The refused result is discarded, but the call still clears the ChangeSet.
            storeFailed(m_custId, "close-all", {}, ex, changes); // posted: there is no answer to refuse
        }
        break;
    default:
        return false;
    }
    // Pushes go out only when the operation changed something.
    if (!changes.empty()) m_service.publish(changes);
    return true;
}

} // namespace zepora::dealer
