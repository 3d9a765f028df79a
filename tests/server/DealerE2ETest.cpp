// End-to-end: the dealer on free ports, the project's own links as clients, and byte checks against
// the layouts of the protocol tables.
#include "DealerHarness.h"

#include "core/Compression.h"
#include "core/Gbk.h"
#include "core/PasswordDigest.h"
#include "model/BarProtocol.h"
#include "model/TCompParamItem.h"
#include "model/TCompanyItem.h"
#include "model/TCustBill_Query.h"
#include "model/TCustFundItem.h"
#include "model/TCustFundSummItem.h"
#include "model/TCustFund_Query.h"
#include "model/TCustHistoryItem.h"
#include "model/TMailItem.h"
#include "model/TSoftDistribution.h"
#include "model/TProductItem.h"
#include "model/TSYSParamItem.h"
#include "net/FrameCodec.h"
#include "net/TIPClientX.h"
#include "serial/TSerializer.h"
#include "server/DistributionWriter.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;
using namespace zepora::model;

namespace {

template <class R>
std::vector<std::unique_ptr<R>> decodeAll(std::string_view bytes)
{
    std::vector<std::unique_ptr<R>> out;
    while (!bytes.empty()) {
        auto r = std::make_unique<R>();
        bytes.remove_prefix(serial::decodeRecord(*r, bytes));
        out.push_back(std::move(r));
    }
    return out;
}

template <class R>
std::string encode(const R& r)
{
    std::string out;
    serial::encodeRecord(r, out);
    return out;
}

double doubleAt(const std::string& s, std::size_t at)
{
    double d;
    std::memcpy(&d, s.data() + at, 8);
    return d;
}

std::uint16_t u16At(const std::string& s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// The trade result as the table lays it out: bill number zero-terminated at 0, price at 12,
// status at 20, code at 22.
struct ResultBytes {
    std::string bill;
    double price;
    std::uint16_t status, code;
};
ResultBytes readResult(const std::string& p)
{
    EXPECT_EQ(p.size(), 24u);
    if (p.size() != 24) return {};
    const std::size_t end = p.find('\0');
    EXPECT_LT(end, 12u) << "bill number must be zero-terminated inside its 12 bytes";
    return ResultBytes{p.substr(0, end), doubleAt(p, 12), u16At(p, 20), u16At(p, 22)};
}

class DealerE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        DealerOptions o;
        o.tradePort = o.tickPort = 0;
        o.db = ":memory:";
        o.tickIntervalMs = 0; // prices move only when a test moves them
        dealer = std::make_unique<Dealer>(o);
        std::string error;
        ASSERT_TRUE(dealer->start(error)) << error;
        ASSERT_TRUE(dealer->setPrice("XAUUSD", 1950.00));
    }

    std::unique_ptr<TradingClient> client() { return std::make_unique<TradingClient>(dealer->tradePort()); }

    Frame signIn(TradingClient& c, const std::string& id, const std::string& password, int itype = 0)
    {
        TCustomerItem me;
        me.CustId = id;
        me.password = core::PasswordDigest(password);
        me.itype = itype;
        Frame f;
        EXPECT_TRUE(c.request(306, encode(me), f));
        return f;
    }

    std::unique_ptr<TradingClient> signedIn(const std::string& id)
    {
        auto c = client();
        std::string pw = id;
        for (char& ch : pw) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(signIn(*c, id, pw).command, 103);
        return c;
    }

    // The encoded bill record of a new order.
    std::string bill(const std::string& symbol, int itype, int qty, const std::string& stype = "MO", double at = 0,
                     double stop = 0, const std::string& cust = "DEMO1")
    {
        TCustBillItem b;
        b.Stop = stop;
        b.CustId = "DEMO1";
        b.Symbol = symbol;
        b.itype = itype;
        b.Qty = qty;
        b.stype = stype;
        b.OpenPrice = at;
        b.State = stype == "MO" ? 1 : 2;
        if (cust != "DEMO1") b.CustId = cust;
        return encode(b);
    }

    std::unique_ptr<Dealer> dealer;
};

TEST_F(DealerE2E, signInAndTheNineStepLoad)
{
    auto c = client();
    Frame f = signIn(*c, "DEMO1", "wrong");
    EXPECT_EQ(f.command, 102);
    EXPECT_EQ(codeOf(f), 20005);
    EXPECT_EQ(codeOf(signIn(*c, "NOBODY", "x")), 20003);
    EXPECT_EQ(codeOf(signIn(*c, "", "x")), 20002);

    // Nothing but sign-in, registration and the probe before a sign-in.
    ASSERT_TRUE(c->request(2012, {}, f));
    EXPECT_EQ(f.command, 102);
    EXPECT_EQ(codeOf(f), 50001);
    const std::string probe(1024, '\x5A');
    ASSERT_TRUE(c->request(-1, probe, f));
    EXPECT_EQ(f.command, -1);
    EXPECT_EQ(f.payload, probe);

    f = signIn(*c, "demo1", "demo1");
    ASSERT_EQ(f.command, 103);
    auto me = decodeAll<TCustomerItem>(f.payload);
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0]->CustId, "DEMO1");
    EXPECT_EQ(me[0]->password, core::PasswordDigest("demo1")); // a re-login after a reconnection needs it

    ASSERT_TRUE(c->request(2041, {}, f));
    ASSERT_EQ(f.command, 2041);
    std::set<std::string> params;
    for (auto& p : decodeAll<TSYSParamItem>(f.payload)) params.insert(p->ParamId);
    for (const char* name : {"ServerTimeZone", "PendBillUseMrg", "BatchCloseAll", "DisablePendBill", "Account_ForceSell",
                             "SYSBalancePF"})
        EXPECT_TRUE(params.count(name)) << name;

    ASSERT_TRUE(c->request(2001, "root", f));
    ASSERT_EQ(f.command, 2001);
    EXPECT_EQ(decodeAll<TCompanyItem>(f.payload).at(0)->CompId, "root");
    ASSERT_TRUE(c->request(301, "DEMO1", f));
    ASSERT_EQ(f.command, 301);
    const std::string compId = decodeAll<TCustomerItem>(f.payload).at(0)->CompId;
    ASSERT_TRUE(c->request(301, "DEMO2", f));
    EXPECT_EQ(f.command, 102) << "another account's record is not handed out";
    ASSERT_TRUE(c->request(2001, compId, f));
    ASSERT_EQ(f.command, 2001);
    EXPECT_FALSE(decodeAll<TCompanyItem>(f.payload).at(0)->QtyList.empty());

    ASSERT_TRUE(c->request(2012, {}, f));
    ASSERT_EQ(f.command, 2012);
    auto products = decodeAll<TProductItem>(f.payload);
    std::set<int> kinds;
    bool reference = false, gold = false;
    for (auto& p : products) {
        kinds.insert(p->itype);
        EXPECT_EQ(p->DSymbol, p->Symbol);
        EXPECT_NEAR(p->Ask - p->Bid, p->Pips * p->dUnit, 1e-9) << p->Symbol;
        reference |= p->Seq >= 1000 && p->Seq <= 1999;
        gold |= p->sName == core::Utf8ToGbk("黄金");
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(reference);
    EXPECT_TRUE(gold);

    ASSERT_TRUE(c->request(2501, compId, f));
    ASSERT_EQ(f.command, 2501);
    int refused = 0;
    for (auto& p : decodeAll<TCompParamItem>(f.payload)) refused += p->CanTrade == 0;
    EXPECT_EQ(refused, 1);

    for (int state : {1, 2}) {
        TCustBill_Query q;
        q.CustId = "DEMO1";
        q.BillState = state;
        q.CustiType = -1;
        q.subCust = 1;
        ASSERT_TRUE(c->request(6021, encode(q), f));
        EXPECT_EQ(f.command, 6021);
        EXPECT_TRUE(f.payload.empty());
    }
}

TEST_F(DealerE2E, buyIsFilledAtTheAskThenClosed)
{
    auto c = signedIn("DEMO1");
    ASSERT_TRUE(c->post(6501, {}));
    ASSERT_TRUE(c->post(5301, (bill("XAUUSD", 1, 10))));
    Frame f;
    ASSERT_TRUE(c->takePush(5302, f));
    const ResultBytes r = readResult(f.payload);
    EXPECT_EQ(r.status, 5001);
    EXPECT_DOUBLE_EQ(r.price, 1950.50);
    EXPECT_FALSE(r.bill.empty());
    ASSERT_TRUE(c->takePush(5105, f));
    auto bills = decodeAll<TCustBillItem>(f.payload);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]->BillId, r.bill);
    EXPECT_EQ(bills[0]->State, 1);
    ASSERT_TRUE(c->takePush(301, f));
    EXPECT_DOUBLE_EQ(decodeAll<TCustomerItem>(f.payload).at(0)->usedMrg, 1950.25);

    ASSERT_TRUE(dealer->setPrice("XAUUSD", 1952.00));
    TCustBillItem close;
    serial::copyByName(*bills[0], close);
    close.BillId.clear();
    close.stype = "CT";
    close.itype = 0;
    close.Qty = 10;
    close.RefBillId = r.bill;
    ASSERT_TRUE(c->post(5304, encode(close)));
    ASSERT_TRUE(c->takePush(5305, f));
    const ResultBytes closed = readResult(f.payload);
    EXPECT_EQ(closed.status, 5001);
    EXPECT_DOUBLE_EQ(closed.price, 1952.00);
    ASSERT_TRUE(c->takePush(5105, f));
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 3);
    ASSERT_TRUE(c->takePush(5108, f));
    EXPECT_DOUBLE_EQ(decodeAll<TCustHistoryItem>(f.payload).at(0)->MTMPL, 150.0);

    // A refused order comes back as a trade result with the code at 22.
    ASSERT_TRUE(c->post(5301, (bill("GBPUSD", 1, 1))));
    ASSERT_TRUE(c->takePush(5303, f));
    const ResultBytes no = readResult(f.payload);
    EXPECT_NE(no.status, 5001);
    EXPECT_EQ(no.code, 30005);
}

TEST_F(DealerE2E, modifyAndCancelAnswerWith101AndATradeResult)
{
    auto c = signedIn("DEMO1");
    ASSERT_TRUE(c->post(5301, (bill("XAUUSD", 1, 1, "EL", 1940.00))));
    Frame f;
    ASSERT_TRUE(c->takePush(5302, f));
    const std::string id = readResult(f.payload).bill;
    ASSERT_TRUE(c->takePush(5106, f));
    auto pending = decodeAll<TCustBillItem>(f.payload);
    ASSERT_EQ(pending.at(0)->State, 2);

    TCustBillItem change;
    serial::copyByName(*pending[0], change);
    change.OpenPrice = 1939.00;
    change.Stop = 1930.00;
    ASSERT_TRUE(c->request(5205, encode(change), f));
    EXPECT_EQ(f.command, 101);
    EXPECT_EQ(readResult(f.payload).status, 5001);
    ASSERT_TRUE(c->takePush(5106, f));
    EXPECT_DOUBLE_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->OpenPrice, 1939.00);

    ASSERT_TRUE(c->request(5203, encode(change), f));
    EXPECT_EQ(f.command, 101);
    const ResultBytes r = readResult(f.payload);
    EXPECT_EQ(r.status, 5001);
    EXPECT_EQ(r.bill, id);
    ASSERT_TRUE(c->takePush(5106, f));
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 4);
    ASSERT_TRUE(c->request(5203, encode(change), f));
    EXPECT_EQ(f.command, 101);
    EXPECT_EQ(readResult(f.payload).code, 30011);
}

TEST_F(DealerE2E, pendingOrderTriggersAndStopLossCloses)
{
    auto c = signedIn("DEMO1");
    ASSERT_TRUE(c->post(5301, bill("XAUUSD", 1, 2, "EL", 1945.00, 1940.00)));
    Frame f;
    ASSERT_TRUE(c->takePush(5302, f));
    const std::string id = readResult(f.payload).bill;
    c->pushes.clear();

    ASSERT_TRUE(dealer->setPrice("XAUUSD", 1944.40)); // ask 1944.90 reaches the limit entry
    ASSERT_TRUE(c->takePush(5106, f));
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 1);
    ASSERT_TRUE(c->takePush(5105, f));
    auto open = decodeAll<TCustBillItem>(f.payload);
    EXPECT_EQ(open.at(0)->BillId, id);
    EXPECT_DOUBLE_EQ(open.at(0)->OpenPrice, 1944.90);

    ASSERT_TRUE(dealer->setPrice("XAUUSD", 1939.90)); // the bid goes through the stop
    ASSERT_TRUE(c->takePush(5105, f));
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 3);
    ASSERT_TRUE(c->takePush(5108, f));
    EXPECT_DOUBLE_EQ(decodeAll<TCustHistoryItem>(f.payload).at(0)->CLOSEPRICE, 1939.90);
}

TEST_F(DealerE2E, forcedLiquidationBelowTheForceSellLevel)
{
    auto c = signedIn("DEMO4");
    ASSERT_TRUE(c->post(5301, bill("XAUUSD", 1, 450, "MO", 0, 0, "DEMO4")));
    Frame f;
    ASSERT_TRUE(c->takePush(5302, f));
    ASSERT_EQ(readResult(f.payload).status, 5001);
    c->pushes.clear();
    ASSERT_TRUE(dealer->setPrice("XAUUSD", 1930.00));
    ASSERT_TRUE(c->takePush(5105, f));
    EXPECT_EQ(decodeAll<TCustBillItem>(f.payload).at(0)->State, 3);
    ASSERT_TRUE(c->takePush(5108, f));
    EXPECT_EQ(decodeAll<TCustHistoryItem>(f.payload).at(0)->reserved_3, core::Utf8ToGbk("强制平仓"));
    ASSERT_TRUE(c->takePush(301, f));
    EXPECT_EQ(decodeAll<TCustomerItem>(f.payload).at(0)->OpenTrades, 0);
}

TEST_F(DealerE2E, registrationPasswordChangeAndSessionEnd)
{
    auto anon = client();
    TCustomerItem reg;
    reg.FirstName = core::Utf8ToGbk("李四");
    reg.Email = "li@example.com";
    Frame f;
    ASSERT_TRUE(anon->request(303, encode(reg), f));
    ASSERT_EQ(f.command, 101);
    const std::string id = decodeAll<TCustomerItem>(f.payload).at(0)->CustId;
    EXPECT_EQ(id, "DEMO6");
    EXPECT_EQ(signIn(*anon, id, "demo6").command, 103);

    // TPasswordChange: id zero-terminated in 20 bytes, kind at 20, digest zero-terminated at 21.
    std::string change(41, '\0');
    std::memcpy(&change[0], id.data(), id.size());
    const std::string digest = core::PasswordDigest("better pass");
    std::memcpy(&change[21], digest.data(), digest.size());
    ASSERT_TRUE(anon->request(20, change, f));
    EXPECT_EQ(f.command, 101);

    auto second = client();
    EXPECT_EQ(codeOf(signIn(*second, id, "demo6")), 20005);
    EXPECT_EQ(signIn(*second, id, "better pass").command, 103);
    // The first connection is told that its session ended.
    ASSERT_TRUE(anon->takePush(108, f));
}

TEST_F(DealerE2E, quotesCarry45ByteTicks)
{
    net::TIPClientX quotes;
    quotes.RemoteHost = "127.0.0.1";
    quotes.RemotePort = dealer->tickPort();
    quotes.Compress = true;
    std::vector<std::string> payloads;
    quotes.OnRevDataX = [&](net::TIPClientX&, const std::string&, int, std::uint16_t command, const char* data, int len) {
        if (command == 401) payloads.emplace_back(data, static_cast<std::size_t>(len));
    };
    quotes.SetConnected(true);
    ASSERT_TRUE(waitFor([&] { return dealer->feed().quoteClients() == 1; }));
    ASSERT_TRUE(dealer->setPrice("USDJPY", 150.00)); // the cross EURJPY follows in the same frame
    ASSERT_TRUE(waitFor([&] { return !payloads.empty(); }));
    const std::string& p = payloads[0];
    ASSERT_EQ(p.size(), 2 * 45u);
    EXPECT_EQ(std::string(p.data(), 6), "USDJPY");
    EXPECT_EQ(p[6], '\0');
    EXPECT_DOUBLE_EQ(doubleAt(p, 8), 150.00);
    EXPECT_DOUBLE_EQ(doubleAt(p, 16), 150.03);
    EXPECT_GE(doubleAt(p, 24), doubleAt(p, 8)); // high
    EXPECT_LE(doubleAt(p, 32), doubleAt(p, 8)); // low
    EXPECT_NEAR(core::getLE32(p.data() + 40), dealer->wallSeconds(), 5);
    EXPECT_EQ(static_cast<std::int8_t>(p[44]), 1);
    EXPECT_EQ(std::string(p.data() + 45, 6), "EURJPY");
}

TEST_F(DealerE2E, barRequestsForEveryPeriod)
{
    {
        net::TIPClientBase data;
        data.RemoteHost = "127.0.0.1";
        data.RemotePort = dealer->tickPort();
        data.Compress = true;
        std::string answer;
        data.OnRevData = [&](net::TIPClientBase&, const std::string&, int, const char* d, int len) {
            if (len >= 148) answer.assign(d, static_cast<std::size_t>(len));
        };
        data.SetConnected(true);
        ASSERT_TRUE(data.IsConnected());
        for (std::int32_t period : {1, 5, 15, 30, 60, 240, 1440, 10080, 43200}) {
            answer.clear();
            const std::string request = MakeBarRequest("XAUUSD", period, 2, 0);
            const std::string message = BuildBarMessage(request);
            ASSERT_EQ(message.size(), 152u);
            ASSERT_TRUE(data.SendData(message.data(), static_cast<int>(message.size())));
            ASSERT_TRUE(waitFor([&] { return !answer.empty(); })) << period;
            ASSERT_EQ((answer.size() - 148) % 44, 0u) << period;
            EXPECT_EQ(answer.substr(0, 148), message.substr(4)) << "the header repeats the request";
            const std::size_t n = (answer.size() - 148) / 44;
            EXPECT_GT(n, 2u) << period;
            std::int64_t last = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::string rec = answer.substr(148 + i * 44, 44);
                const auto t = static_cast<std::uint32_t>(core::getLE32(rec.data()));
                const double open = doubleAt(rec, 4), low = doubleAt(rec, 12), high = doubleAt(rec, 20),
                             close = doubleAt(rec, 28);
                EXPECT_GT(static_cast<std::int64_t>(t), last) << period;
                EXPECT_EQ(BarStart(period, t), t) << period;
                EXPECT_LE(low, std::min(open, close)) << period;
                EXPECT_GE(high, std::max(open, close)) << period;
                EXPECT_GT(low, 0) << period;
                last = t;
            }
        }
    }
}

TEST_F(DealerE2E, aBadConnectionIsClosedAndTheOthersGoOn)
{
    auto good = signedIn("DEMO2");
    struct Attack {
        const char* what;
        std::string bytes;
    };
    std::string huge = "\xff\xff\xff\x0f";
    huge += "xxxxSendOK";
    const std::vector<Attack> attacks = {
        {"garbage", std::string("\x01\x02garbage that is no block") + "SendOK"},
        {"declared length too large", huge},
        {"no terminator ever", std::string(3u << 20, 'A')},
    };
    for (const Attack& a : attacks) {
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, dealer->tradePort());
        ASSERT_TRUE(waitFor([&] { return raw.state() == QAbstractSocket::ConnectedState; })) << a.what;
        raw.write(a.bytes.data(), static_cast<qint64>(a.bytes.size()));
        EXPECT_TRUE(waitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 10000)) << a.what;
    }
    // A signed-in connection that sends a bill record ending in the middle is closed too.
    auto victim = signedIn("DEMO3");
    std::string body;
    core::putLE32(body, 7);
    core::putLE16(body, 5301);
    body += bill("XAUUSD", 1, 1).substr(0, 30);
    ASSERT_TRUE(victim->link.SendData(body.data(), static_cast<int>(body.size())));
    EXPECT_TRUE(waitFor([&] { return !victim->link.IsConnected(); }));

    Frame f;
    ASSERT_TRUE(good->request(301, "DEMO2", f));
    EXPECT_EQ(f.command, 301);
}

TEST_F(DealerE2E, keepAlivesAreAcceptedOnEveryPort)
{
    for (const quint16 port : {dealer->tradePort(), dealer->tickPort()}) {
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(waitFor([&] { return raw.state() == QAbstractSocket::ConnectedState; }));
        std::string probe;
        core::putLE32(probe, 5);
        core::putLE16(probe, -1);
        probe += "echo";
        const std::string bytes = std::string("\rSendOK\r\n") + "\rSendOK" + "SendOK" + net::EncodeFrame(probe, true);
        raw.write(bytes.data(), static_cast<qint64>(bytes.size()));
        std::string got;
        waitFor([&] {
            got += raw.readAll().toStdString();
            return got.find("SendOK") != std::string::npos || raw.state() != QAbstractSocket::ConnectedState;
        });
        EXPECT_EQ(raw.state(), QAbstractSocket::ConnectedState) << port;
        if (port == dealer->tradePort()) {
            ASSERT_NE(got.find("SendOK"), std::string::npos);
            std::string plain;
            core::DecompressBlockInto(std::string_view(got).substr(0, got.find("SendOK")), plain);
            EXPECT_EQ(plain, probe);
        }
    }
}

} // namespace

namespace {

TEST_F(DealerE2E, mailsAndBroadcastsReachSessionsThatStartedTheirPushes)
{
    auto started = signedIn("DEMO1");
    auto quiet = signedIn("DEMO2");
    ASSERT_TRUE(started->post(6501, {}));
    Frame f;
    ASSERT_TRUE(started->takePush(6514, f)) << "the stored welcome mail comes with the push start";
    EXPECT_FALSE(decodeAll<TMailItem>(f.payload).empty());

    EXPECT_EQ(dealer->adminCommand("mail 维护通知|今晚十点维护"), "ok");
    ASSERT_TRUE(started->takePush(6514, f));
    auto mails = decodeAll<TMailItem>(f.payload);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]->subject, core::Utf8ToGbk("维护通知"));
    EXPECT_EQ(mails[0]->content, core::Utf8ToGbk("今晚十点维护"));

    EXPECT_EQ(dealer->adminCommand("broadcast 市场休市"), "ok");
    ASSERT_TRUE(started->takePush(6600, f));
    EXPECT_EQ(f.payload, core::Utf8ToGbk("市场休市"));
    EXPECT_EQ(dealer->adminCommand("price NOPE 1"), "unknown symbol or bad price");
    EXPECT_EQ(dealer->adminCommand("price XAUUSD 1960.5"), "ok");
    EXPECT_DOUBLE_EQ(dealer->engine().product("XAUUSD")->Bid, 1960.50);

    ASSERT_TRUE(quiet->request(301, "DEMO2", f));
    for (const Frame& p : quiet->pushes) EXPECT_TRUE(p.command != 6514 && p.command != 6600);
}

TEST(DealerOptions, distributionFileNamesThisDealer)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Distribution.dst").toStdString();
    DealerOptions o;
    std::string error;
    ASSERT_TRUE(ParseDealerOptions({"--listen", "127.0.0.9", "--trade-port", "5001", "--tick-port", "5002"}, o, error))
        << error;
    ASSERT_TRUE(WriteDistribution(o, path, error)) << error;
    TSoftDistribution d;
    ASSERT_TRUE(d.LoadFromFile(path, error)) << error;
    EXPECT_EQ(d.TradeHost, "127.0.0.9");
    EXPECT_EQ(d.TradeHost2, "127.0.0.9");
    EXPECT_EQ(d.TradePort, 5001);
    EXPECT_EQ(d.TickPort2, 5002);
    EXPECT_EQ(d.DataPort, 5002);
    EXPECT_EQ(d.SoftTitleImage.Kind, "TBitmap");
    EXPECT_EQ(d.SoftTitleImage.Bytes.substr(0, 2), "BM");
    EXPECT_EQ(d.CompTitleImage.Kind, "TGIFImage");
    EXPECT_EQ(d.CompTitleImage.Bytes.substr(0, 6), "GIF89a");

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--trade-port", "70000"}, {"--seed"}, {"--bogus", "1"}, {"--tick-interval", "x"}}) {
        DealerOptions ignored;
        EXPECT_FALSE(ParseDealerOptions(bad, ignored, error)) << bad[0];
    }
}

TEST(DealerPorts, aSeparateChartDataPortServesBarsButNoTicks)
{
    ensureApp();
    DealerOptions o;
    o.tradePort = o.tickPort = 0;
    o.dataPort = 0;
    o.db = ":memory:";
    o.tickIntervalMs = 0;
    // Port 0 asks for "a separate port"; pick a free one first.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    o.dataPort = probe.serverPort();
    probe.close();
    Dealer dealer(o);
    std::string error;
    ASSERT_TRUE(dealer.start(error)) << error;
    ASSERT_NE(dealer.dataPort(), dealer.tickPort());
    net::TIPClientBase data;
    data.RemoteHost = "127.0.0.1";
    data.RemotePort = dealer.dataPort();
    data.Compress = true;
    std::vector<std::string> bodies;
    data.OnRevData = [&](net::TIPClientBase&, const std::string&, int, const char* d, int len) {
        bodies.emplace_back(d, static_cast<std::size_t>(len));
    };
    data.SetConnected(true);
    ASSERT_TRUE(data.IsConnected());
    ASSERT_TRUE(dealer.setPrice("EURUSD", 1.1000));
    const std::string message = BuildBarMessage(MakeBarRequest("EURUSD", 60, 4, 8));
    ASSERT_TRUE(data.SendData(message.data(), static_cast<int>(message.size())));
    ASSERT_TRUE(waitFor([&] { return !bodies.empty(); }));
    ASSERT_EQ(bodies.size(), 1u) << "no ticks on the chart-data port";
    EXPECT_EQ(BarRequestPeriod(bodies[0]), 60);
    EXPECT_GT(bodies[0].size(), 148u);
}

} // namespace

namespace {

TEST_F(DealerE2E, closeAllRefreshAndStatementQueriesOverTheWire)
{
    auto c = signedIn("DEMO5");
    for (const char* symbol : {"XAUUSD", "EURUSD"}) {
        ASSERT_TRUE(c->post(5301, bill(symbol, 1, 2, "MO", 0, 0, "DEMO5")));
        Frame f;
        ASSERT_TRUE(c->takePush(5302, f));
    }
    c->pushes.clear();
    ASSERT_TRUE(c->post(5307, "DEMO5"));
    Frame f;
    ASSERT_TRUE(c->takePush(301, f));
    EXPECT_EQ(decodeAll<TCustomerItem>(f.payload).at(0)->OpenTrades, 0);
    int closed = 0;
    for (const Frame& p : c->pushes)
        if (p.command == 5105)
            for (auto& b : decodeAll<TCustBillItem>(p.payload)) closed += b->State == 3;
    EXPECT_EQ(closed, 2);

    c->pushes.clear();
    ASSERT_TRUE(c->post(323, "DEMO5"));
    ASSERT_TRUE(c->takePush(301, f));
    EXPECT_EQ(decodeAll<TCustomerItem>(f.payload).at(0)->CustId, "DEMO5");

    const double now = dealer->engine().now();
    TCustBill_Query hq;
    hq.CustId = "DEMO5";
    hq.BillState = 3;
    hq.dtStart = now - 1;
    hq.dtEnd = now + 1;
    ASSERT_TRUE(c->request(6022, encode(hq), f));
    EXPECT_EQ(f.command, 6022);
    EXPECT_EQ(decodeAll<TCustHistoryItem>(f.payload).size(), 2u);
    hq.dtStart = now + 1;
    hq.dtEnd = now + 2;
    ASSERT_TRUE(c->request(6022, encode(hq), f));
    EXPECT_TRUE(f.payload.empty()) << "history filters on the closing time";

    TCustFund_Query fq;
    fq.CustId = "DEMO5";
    fq.dtStart = now - 1;
    fq.dtEnd = now + 1;
    ASSERT_TRUE(c->request(6003, encode(fq), f));
    EXPECT_EQ(f.command, 6003);
    std::set<std::string> kinds;
    for (auto& fund : decodeAll<TCustFundItem>(f.payload)) kinds.insert(fund->FUNDTYPE);
    EXPECT_TRUE(kinds.count("PL"));
    EXPECT_TRUE(kinds.count("CF"));
    ASSERT_TRUE(c->request(6001, encode(fq), f));
    EXPECT_EQ(f.command, 6001);
    auto summ = decodeAll<TCustFundSummItem>(f.payload);
    ASSERT_EQ(summ.size(), 1u);
    EXPECT_DOUBLE_EQ(summ[0]->Balance, summ[0]->Balance_End);
    fq.CustId = "DEMO1";
    ASSERT_TRUE(c->request(6003, encode(fq), f));
    EXPECT_EQ(f.command, 102) << "another account's statement is not handed out";
}

TEST_F(DealerE2E, registrationNeedsANameAndIsLimitedPerConnection)
{
    auto anon = client();
    TCustomerItem reg;
    Frame f;
    ASSERT_TRUE(anon->request(303, encode(reg), f));
    EXPECT_EQ(f.command, 102);
    EXPECT_EQ(codeOf(f), 20101);
    reg.FirstName = "x";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(anon->request(303, encode(reg), f));
        EXPECT_EQ(f.command, 101);
    }
    ASSERT_TRUE(anon->request(303, encode(reg), f));
    EXPECT_EQ(codeOf(f), 20100);
}

} // namespace
