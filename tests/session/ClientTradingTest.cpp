/*
 * Drives the trading session against a scripted loopback frame server. It checks sign-in retries,
 * query and order answers, the code page of fallback texts, pushed messages, re-sign-in after
 * reconnection and all-or-nothing handling of cut-short pushes. Each request body carries its
 * command as a little-endian 16-bit value at offset 4. The fixture's answerer counts requests per
 * command and replies only when the test has put that command in its script map, so an unscripted
 * command leaves the client to run into its 300 ms timeout. Pushes either come from the server as
 * bodies or are fed straight into HandlePush.
 */
#include "core/Gbk.h"
#include "model/TCompanyItem.h"
#include "model/TCustBillItem.h"
#include "model/TCustBillSumms.h"
#include "model/TCustBills.h"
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
#include "session/TClientTrading.h"
#include "support/TestFrameServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace zepora;
using namespace zepora::session;
using core::Bytes;

namespace {

// Reads the command word at offset 4, which follows the four leading bytes that every body starts
// with.
std::int16_t commandOf(const Bytes& body) { return core::getLE16(body.data() + 4); }

// An answer keeps the request's first four bytes, then the answer command, then the payload. For
// an empty payload the result is 6 bytes.
Bytes answerTo(const Bytes& request, std::int16_t command, const Bytes& payload)
{
    Bytes out = request.substr(0, 4);
    core::putLE16(out, command);
    return out + payload;
}

// Unsolicited bodies have no request to copy from, so their four leading bytes are zero.
Bytes pushBody(std::int16_t command, const Bytes& payload)
{
    Bytes out(4, '\0');
    core::putLE16(out, command);
    return out + payload;
}

// Encodes a result code as a 4-byte little-endian payload, the form these tests use for failure
// answers.
Bytes code(std::int32_t c)
{
    Bytes out;
    core::putLE32(out, c);
    return out;
}

// Collects the trade receipts delivered through the dialog interface, so the push test can count
// and inspect them.
struct Receipts : ITradeDialog {
    std::vector<TTradeResult> got;
    void TradeReceipt(const TTradeResult& r) override { got.push_back(r); }
};

// A trading service wired to a scripted loopback server: each command maps to (answer command, payload).
class ClientTrading : public ::testing::Test {
protected:
    // The server must listen before its port goes into the config, and every model the service
    // writes into is wired before SetActive(true). The short Timeout makes unanswered requests
    // fail quickly.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // Requests are counted before the script lookup, so commands with no scripted answer still
        // show up in requests.
        server.setAnswerer([this](const Bytes& body) -> std::vector<Bytes> {
            const auto cmd = commandOf(body);
            ++requests[cmd];
            auto it = script.find(cmd);
            if (it == script.end()) return {};
            return {answerTo(body, it->second.first, it->second.second)};
        });
        config.ZEP_Host = "127.0.0.1";
        config.Trade_Port = server.port();
        service.Config = &config;
        service.Resources = &resources;
        service.Customer = &customer;
        service.Products = &products;
        service.Ticks = &ticks;
        service.Bills = &bills;
        service.Timeout = 300;
        service.SetActive(true);
        ASSERT_TRUE(service.IsActive());
    }

    test::TestFrameServer server;
    // Maps a command to its answer command and payload. Tests add, replace or erase entries
    // between calls.
    std::map<std::int16_t, std::pair<std::int16_t, Bytes>> script;
    std::map<std::int16_t, int> requests;
    serial::TClientConfig config;
    serial::TSYSResources resources;
    model::TCustomerItem customer;
    model::TProducts products;
    model::TTickContainer ticks;
    // pending is wired into the service only by the truncated-push test.
    model::TCustBills bills{false};
    model::TCustBills pending{true};
    model::TCompanyItem company;
    model::TSYSParams sysParams;
    model::TCustHistorys historys;
    model::TMails mails;
    TClientTrading service;
};

// Builds consecutive encoded product records, using the given symbol for both Symbol and DSymbol.
Bytes productRecords(std::initializer_list<const char*> symbols)
{
    Bytes out;
    for (const char* s : symbols) {
        model::TProductItem p;
        p.Symbol = s;
        p.DSymbol = s;
        p.dUnit = 0.0001;
        p.Pips = 3;
        serial::encodeRecord(p, out);
    }
    return out;
}

// Encodes one Record per filler lambda, in order, so a payload of several records can be cut
// inside any of them.
template <class Record>
Bytes records(std::initializer_list<std::function<void(Record&)>> fills)
{
    Bytes out;
    for (const auto& fill : fills) {
        Record r;
        fill(r);
        serial::encodeRecord(r, out);
    }
    return out;
}

// Re-encodes every item of a list, so two states of the list can be compared byte for byte.
template <class List>
Bytes encodedItems(const List& list)
{
    Bytes out;
    for (int i = 0; i < list.Count(); ++i) serial::encodeRecord(*list.Item(i), out);
    return out;
}

// Adds a bill with a fixed symbol, state and quantity, and returns it for further changes.
model::TCustBillItem& addBill(model::TCustBills& list, const char* id, int state)
{
    auto& b = *list.AddBill(id);
    b.Symbol = "XAUUSD";
    b.State = state;
    b.Qty = 5;
    return b;
}

} // namespace

// With nothing scripted, Login gives up with code 10002 after sending 3 requests. Once answer 102
// with code 20005 arrives, it sends just 1 more (total 4) and reports that code. Answer 103 with
// no payload signs in.
TEST_F(ClientTrading, loginRetriesOnlyWhileThereIsNoAnswer)
{
    int c = 0;
    EXPECT_FALSE(service.Login(customer, c));
    EXPECT_EQ(c, 10002);
    EXPECT_EQ(requests[306], 3);

    script[306] = {102, code(20005)};
    EXPECT_FALSE(service.Login(customer, c));
    EXPECT_EQ(c, 20005);
    EXPECT_EQ(requests[306], 4);
    EXPECT_EQ(service.MessageFor(c, "x"), core::Utf8ToGbk("密码错误,登录失败"));

    script[306] = {103, {}};
    EXPECT_TRUE(service.Login(customer, c));
    EXPECT_EQ(customer.bOnline, 1);
    EXPECT_EQ(service.SessionKind, 1);
}

// Answer 106 with no records counts as an empty result: the list is cleared, so the OLD bill is
// gone, and the call succeeds. An answer under another list's command, 2012, makes it fail.
TEST_F(ClientTrading, queryAnsweredWithAnEmptyGenericAnswerSucceeds)
{
    bills.Add()->BillId = "OLD";
    script[6021] = {106, {}};
    std::string msg;
    EXPECT_TRUE(service.QueryBillsByState("DEMO1", 1, msg, bills));
    EXPECT_EQ(bills.Count(), 0);
    script[6021] = {2012, {}};
    EXPECT_FALSE(service.QueryBillsByState("DEMO1", 1, msg, bills));
}

// The products answer is held past the 300 ms timeout, so GetProducts fails with the timeout text.
// Once released, the answer is still applied: it replaces the list, announces once and registers
// both symbols, and the lower-case lookup finds USDCNY.
TEST_F(ClientTrading, lateProductsAnswerStillReplacesTheProductsAndRegistersTheSymbols)
{
    script[2012] = {2012, productRecords({"XAUUSD", "USDCNY"})};
    server.setHold([](const Bytes& body) { return commandOf(body) == 2012; });
    int changed = 0;
    service.OnProductsChanged = [&] { ++changed; };
    std::string msg;
    EXPECT_FALSE(service.GetProducts(products, msg));
    EXPECT_EQ(msg, service.MessageFor(10002, ""));
    server.releaseHeld();
    ASSERT_TRUE(test::waitFor([&] { return products.Count() == 2; }));
    EXPECT_EQ(changed, 1);
    model::TSymbolTicks* entry = nullptr;
    EXPECT_TRUE(ticks.FindSymbol("usdcny", entry));
}

// CancelPendingOrder succeeds only for answer 101 carrying a trade result with code 0. A result
// with a code, under 101 or 102, yields that code's text, and a bare 4-byte code under 101 yields
// the generic trade error text.
TEST_F(ClientTrading, tradeResultAnswersDecideCancelAndModify)
{
    model::TCustBillItem bill;
    bill.BillId = "B1";
    TTradeResult ok{"B1", 1.5, 5001, 0};
    TTradeResult refused{"B1", 0, 5002, 30012};
    struct Case {
        std::int16_t answer;
        Bytes payload;
        bool success;
        std::string message;
    } cases[] = {
        {101, ok.encode(), true, ""},
        {101, refused.encode(), false, core::Utf8ToGbk("该订单不能被取消.")},
        {102, refused.encode(), false, core::Utf8ToGbk("该订单不能被取消.")},
        {101, code(30012), false, core::Utf8ToGbk("交易发生未知错误.")},
    };
    for (const auto& c : cases) {
        script[5203] = {c.answer, c.payload};
        std::string msg;
        EXPECT_EQ(service.CancelPendingOrder(bill, msg), c.success) << c.answer;
        EXPECT_EQ(msg, c.message) << c.answer;
    }
    // With 5205 left unanswered, ModifyOrder fails with the timeout text for 10002.
    script.erase(5205);
    std::string msg;
    EXPECT_FALSE(service.ModifyOrder(bill, msg));
    EXPECT_EQ(msg, service.MessageFor(10002, ""));
}

TEST_F(ClientTrading, defaultTextsAreInTheCodePageOfTheLanguageTable)
{
    // Codes the language table does not hold fall back on the built-in texts, which are added to the table:
    // they must be GBK like the rest of it, not the UTF-8 of the source.
    model::TCustBillItem bill;
    struct Case {
        std::int16_t command;
        std::function<bool(std::string&)> call;
        const char* utf8;
    } cases[] = {
        {307, [&](std::string& m) { return service.ReLogin(customer, m); }, "帐号或密码错误，登录失败."},
        {303, [&](std::string& m) { return service.RegisterCustomer(customer, m); }, "新建账户未知错误."},
        {20, [&](std::string& m) { return service.ChangePassword("DEMO1", 0, "0123456789abcdef", m); },
         "修改密码失败"},
        {5205, [&](std::string& m) { return service.ModifyOrder(bill, m); }, "交易发生未知错误."},
    };
    for (const auto& c : cases) {
        // Command 307 gives code 29307, and 5205 gives 34205, which still fits the 16-bit code
        // field of a trade result.
        const std::int32_t unknown = 29000 + c.command;
        // ModifyOrder reads its failure from a trade result; the other calls read a bare code.
        script[c.command] = {102, c.command == 5205 ? TTradeResult{"B1", 0, 5002, std::uint16_t(unknown)}.encode()
                                                    : code(unknown)};
        std::string msg;
        EXPECT_FALSE(c.call(msg));
        EXPECT_EQ(msg, core::Utf8ToGbk(c.utf8)) << c.command;
        // The fallback text is also stored in the resources table under the unknown code.
        EXPECT_EQ(resources.GetTextByCode("", unknown, ""), core::Utf8ToGbk(c.utf8)) << c.command;
    }

    // With no resources table, the built-in texts still come back in GBK. GetCustomer gets answer
    // 2001, while GetSysParams gets no answer and times out.
    service.Resources = nullptr;
    std::string msg;
    script[301] = {2001, {}};
    EXPECT_FALSE(service.GetCustomer("DEMO1", customer, msg));
    EXPECT_EQ(msg, core::Utf8ToGbk("未知的错误."));
    EXPECT_FALSE(service.GetSysParams(*std::make_unique<model::TSYSParams>(), msg));
    EXPECT_EQ(msg, core::Utf8ToGbk("网络连接无效或操作超时网络连接无效或操作超时"));
}

// A trade result pushed before TradeDialog is set is dropped, and so is one that is 23 of its 24
// bytes. A full result under 5305 reaches the dialog, 6600 passes its bytes and length to
// OnBroadcast, and 108 ends the session.
TEST_F(ClientTrading, pushesReachTheirTargets)
{
    Receipts dialog;
    int ended = 0;
    std::string broadcast;
    service.OnSessionEnd = [&] { ++ended; };
    service.OnBroadcast = [&](const char* d, int n) { broadcast.assign(d, static_cast<std::size_t>(n)); };
    const Bytes result = TTradeResult{"B9", 2.0, 5001, 0}.encode();

    server.sendBodies({pushBody(5302, result), pushBody(6600, "first")}); // no dialog yet: dropped
    ASSERT_TRUE(test::waitFor([&] { return broadcast == "first"; }));
    service.TradeDialog = &dialog;
    server.sendBodies({pushBody(5302, result.substr(0, 23)), pushBody(5305, result), pushBody(6600, "hello"),
                       pushBody(108, {})});
    // Waiting for the session end also covers the other bodies, which were sent ahead of it in the
    // same batch.
    ASSERT_TRUE(test::waitFor([&] { return ended == 1; }));
    ASSERT_EQ(dialog.got.size(), 1u);
    EXPECT_EQ(dialog.got[0].BillId, "B9");
    EXPECT_EQ(broadcast, "hello");
}

// After the server drops the link, the client connects again by itself. It sends 307 only if Login
// succeeded earlier, and the 200 ms wait gives a wrongly sent 307 time to arrive.
TEST_F(ClientTrading, reconnectionSignsInAgainOnlyAfterASignIn)
{
    script[306] = {103, {}};
    script[307] = {103, {}};
    server.dropConnections();
    service.Link().setKeepAliveInterval(100);
    ASSERT_TRUE(test::waitFor([&] { return server.connectionCount() == 2; }, 10000));
    test::waitFor([] { return false; }, 200);
    EXPECT_EQ(requests[307], 0);

    int c = 0;
    ASSERT_TRUE(service.Login(customer, c));
    server.dropConnections();
    ASSERT_TRUE(test::waitFor([&] { return requests[307] == 1; }, 10000));
}

// A push cut short anywhere is dropped whole: every list and record the windows show stays as it was,
// no change is announced, and no blank product reaches the tick store. The whole push applies.
TEST_F(ClientTrading, aTruncatedPushLeavesEveryListAsItWas)
{
    // These optional lists are wired only here, so every push target exists and has known contents
    // before the pushes begin.
    service.Pending = &pending;
    service.Company = &company;
    service.SysParams = &sysParams;
    service.Historys = &historys;
    service.Mails = &mails;
    addBill(bills, "B1", 1);
    addBill(pending, "P1", 2);
    customer.CustId = "DEMO1";
    customer.Balance = 1000;
    company.CompId = "C1";
    company.QtyList = "1;2";
    const Bytes gold = productRecords({"XAUUSD"});
    ASSERT_TRUE(products.ReadFromBuf(gold.data(), static_cast<int>(gold.size()), true));
    ticks.RegisterProducts(products);
    sysParams.Add()->ParamId = "PendBillUseMrg";
    historys.Add()->OPENBILLID = "H1";
    mails.Add()->subject = "first";

    // Every change event bumps one counter, so a cut push must leave it at 0 and a whole push must
    // raise it to 1.
    int events = 0;
    for (auto* e : {&service.OnCustomerChanged, &service.OnCompanyChanged, &service.OnProductsChanged,
                    &service.OnBillsChanged, &service.OnPendingChanged, &service.OnHistoryChanged,
                    &service.OnMailsChanged})
        *e = [&events] { ++events; };
    // Joins the encodings of every list and record plus the tick store's size, with a bar between
    // parts. That way an item moving from one list to another still changes the result.
    auto snapshot = [&] {
        Bytes s = encodedItems(bills) + "|" + encodedItems(pending) + "|" + encodedItems(products) + "|" +
                  encodedItems(sysParams) + "|" + encodedItems(historys) + "|" + encodedItems(mails) + "|";
        serial::encodeRecord(customer, s);
        serial::encodeRecord(company, s);
        return s + "|" + std::to_string(ticks.Count());
    };
    const auto bill = [](const char* id, int state) {
        return [id, state](model::TCustBillItem& b) {
            b.BillId = id;
            b.Symbol = "XAUUSD";
            b.State = state;
            b.Qty = 7;
        };
    };
    const struct {
        std::int16_t command;
        Bytes payload;
    } pushes[] = {
        {5105, records<model::TCustBillItem>({bill("B1", 1), bill("B2", 1)})},
        {6030, records<model::TCustBillItem>({bill("B3", 1), bill("B4", 1)})},
        {5106, records<model::TCustBillItem>({bill("P1", 2), bill("P2", 2)})},
        {6031, records<model::TCustBillItem>({bill("P3", 2), bill("P4", 2)})},
        {301, records<model::TCustomerItem>({[](model::TCustomerItem& c) { c.Balance = 5000; c.CustId = "X"; }})},
        {2001, records<model::TCompanyItem>({[](model::TCompanyItem& c) { c.QtyList = "9"; c.CompId = "X"; }})},
        {2012, productRecords({"EURUSD", "USDCNY"})},
        {2041, records<model::TSYSParamItem>({[](model::TSYSParamItem& p) { p.ParamId = "A"; },
                                              [](model::TSYSParamItem& p) { p.ParamId = "B"; }})},
        {5108, records<model::TCustHistoryItem>({[](model::TCustHistoryItem& h) { h.OPENBILLID = "H2"; },
                                                 [](model::TCustHistoryItem& h) { h.OPENBILLID = "H3"; }})},
        {6022, records<model::TCustHistoryItem>({[](model::TCustHistoryItem& h) { h.OPENBILLID = "H4"; },
                                                 [](model::TCustHistoryItem& h) { h.OPENBILLID = "H5"; }})},
        {6514, records<model::TMailItem>({[](model::TMailItem& m) { m.subject = "a"; },
                                          [](model::TMailItem& m) { m.subject = "b"; }})},
    };
    for (const auto& push : pushes) {
        const int len = static_cast<int>(push.payload.size());
        // len/2 is the boundary between two equal-sized records, so len/2+5 lands inside the
        // second. For a single-record push it lands inside the only record.
        for (const int cut : {len - 3, len / 2 + 5, 1}) { // inside a record, never on a boundary
            const Bytes before = snapshot();
            service.HandlePush(push.command, push.payload.data(), cut);
            EXPECT_EQ(snapshot(), before) << push.command << " cut to " << cut;
            EXPECT_EQ(events, 0) << push.command << " cut to " << cut;
        }
        const Bytes before = snapshot();
        // The whole payload must change at least one part of the snapshot.
        service.HandlePush(push.command, push.payload.data(), len);
        EXPECT_NE(snapshot(), before) << push.command << " whole";
        EXPECT_EQ(events, push.command == 2041 ? 0 : 1) << push.command << " whole"; // 2041 announces nothing
        events = 0;
    }
    // Neither cut nor whole product pushes may register a product with an empty symbol.
    model::TSymbolTicks* blank = nullptr;
    EXPECT_FALSE(ticks.FindSymbol("", blank));
    // The whole company push replaced "1;2" with "9".
    EXPECT_EQ(company.QtyList, "9");
}
