// End-to-end: quotes, bars, mails and broadcasts, operator fund movements, and connections that misbehave.
#include "DealerE2EFixture.h"
#include "core/DateTimeUtils.h"
#include "core/Gbk.h"
#include "model/TCustFundItem.h"
#include "serial/TSerializer.h"

#include <gtest/gtest.h>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;
using namespace zepora::model;

namespace {

// Subscribes on the tick port and keeps only command 401 payloads. Each payload holds 45-byte
// records. Per record: the symbol at offset 0 with a NUL at 6, then doubles at 8, 16, 24 and 32, a
// 32-bit time at 40, and a signed byte at 44.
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
    // Waits until the feed counts this subscriber before moving the price, so the tick for that
    // move is sent to it as well.
    ASSERT_TRUE(waitFor([&] { return dealer->feed().quoteClients() == 1; }));
    ASSERT_TRUE(dealer->setPrice("USDJPY", 150.00)); // the cross EURJPY follows in the same frame
    ASSERT_TRUE(waitFor([&] { return !payloads.empty(); }));
    const std::string& p = payloads[0];
    // One USDJPY record and one EURJPY record, so 2 × 45 = 90 bytes.
    ASSERT_EQ(p.size(), 2 * 45u);
    EXPECT_EQ(std::string(p.data(), 6), "USDJPY");
    EXPECT_EQ(p[6], '\0');
    EXPECT_DOUBLE_EQ(doubleAt(p, 8), 150.00);
    // The second price sits 0.03 above the price set for USDJPY.
    EXPECT_DOUBLE_EQ(doubleAt(p, 16), 150.03);
    EXPECT_GE(doubleAt(p, 24), doubleAt(p, 8)); // high
    EXPECT_LE(doubleAt(p, 32), doubleAt(p, 8)); // low
    // The record's time must lie within 5 seconds of the dealer's wall clock.
    EXPECT_NEAR(core::getLE32(p.data() + 40), dealer->wallSeconds(), 5);
    EXPECT_EQ(static_cast<std::int8_t>(p[44]), 1);
    // The second record starts right after the first, at byte 45.
    EXPECT_EQ(std::string(p.data() + 45, 6), "EURJPY");
}

// Sends one bar request for each of nine periods on the tick port. Each answer is checked as a
// 148-byte header followed by 44-byte bar records.
TEST_F(DealerE2E, barRequestsForEveryPeriod)
{
    {
        net::TIPClientBase data;
        data.RemoteHost = "127.0.0.1";
        data.RemotePort = dealer->tickPort();
        data.Compress = true;
        std::string answer;
        data.OnRevData = [&](net::TIPClientBase&, const std::string&, int, const char* d, int len) {
            // Shorter frames are ignored, so ticks on the same port do not overwrite a bar answer.
            if (len >= 148) answer.assign(d, static_cast<std::size_t>(len));
        };
        data.SetConnected(true);
        ASSERT_TRUE(data.IsConnected());
        for (std::int32_t period : {1, 5, 15, 30, 60, 240, 1440, 10080, 43200}) {
            // Cleared so that the wait below sees this period's answer, not the one left from the
            // previous period.
            answer.clear();
            const std::string request = MakeBarRequest("XAUUSD", period, 2, 0);
            const std::string message = BuildBarMessage(request);
            // The message is the 148-byte request plus 4 leading bytes.
            ASSERT_EQ(message.size(), 152u);
            ASSERT_TRUE(data.SendData(message.data(), static_cast<int>(message.size())));
            ASSERT_TRUE(waitFor([&] { return !answer.empty(); })) << period;
            // For example, a 280-byte answer is 148 + 3 × 44, so n = 3 and the remainder is 0.
            ASSERT_EQ((answer.size() - 148) % 44, 0u) << period;
            // The header equals the message minus its first 4 bytes.
            EXPECT_EQ(answer.substr(0, 148), message.substr(4)) << "the header repeats the request";
            const std::size_t n = (answer.size() - 148) / 44;
            EXPECT_GT(n, 2u) << period;
            std::int64_t last = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::string rec = answer.substr(148 + i * 44, 44);
                const auto t = static_cast<std::uint32_t>(core::getLE32(rec.data()));
                // The record holds the time at 0 and then open, low, high and close as doubles at
                // 4, 12, 20 and 28. Bytes 36 to 43 are not checked.
                const double open = doubleAt(rec, 4), low = doubleAt(rec, 12), high = doubleAt(rec, 20),
                             close = doubleAt(rec, 28);
                // Times must rise strictly. `last` starts at 0, so the first bar time must also be
                // positive.
                EXPECT_GT(static_cast<std::int64_t>(t), last) << period;
                // Each bar time must already be aligned to the start of its period.
                EXPECT_EQ(BarStart(period, t), t) << period;
                EXPECT_LE(low, std::min(open, close)) << period;
                EXPECT_GE(high, std::max(open, close)) << period;
                EXPECT_GT(low, 0) << period;
                last = t;
            }
        }
    }
}

// Each malformed byte stream goes to the trade port on its own raw socket, and the dealer must
// drop that socket within 10 s. A session signed in beforehand must still be answered afterwards.
TEST_F(DealerE2E, aBadConnectionIsClosedAndTheOthersGoOn)
{
    auto good = signedIn("DEMO2");
    struct Attack {
        const char* what;
        std::string bytes;
    };
    // Per the case's label, the leading four bytes declare a length far beyond the bytes that
    // follow.
    std::string huge = "\xff\xff\xff\x0f";
    huge += "xxxxSendOK";
    const std::vector<Attack> attacks = {
        {"garbage", std::string("\x01\x02garbage that is no block") + "SendOK"},
        {"declared length too large", huge},
        {"no terminator ever", std::string(3u << 20, 'A')},
        {"flood of frames", [] {
             std::string s;
             for (int i = 0; i < 3000; ++i) s += "\rSendOK";
             return s;
         }()},
    };
    for (const Attack& a : attacks) {
        // A fresh socket per case, so each close is observed on its own.
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, dealer->tradePort());
        ASSERT_TRUE(waitFor([&] { return raw.state() == QAbstractSocket::ConnectedState; })) << a.what;
        raw.write(a.bytes.data(), static_cast<qint64>(a.bytes.size()));
        // The 10-second limit covers the 3 MiB case, which must be read before the missing
        // terminator can be noticed.
        EXPECT_TRUE(waitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 10000)) << a.what;
    }
    // A signed-in connection that sends a bill record ending in the middle is closed too.
    auto victim = signedIn("DEMO3");
    // Built like a sign-in body: a 32-bit value, then the 16-bit command 5301, then a bill record
    // cut after 30 bytes.
    std::string body;
    core::putLE32(body, 7);
    core::putLE16(body, 5301);
    body += bill("XAUUSD", 1, 1).substr(0, 30);
    ASSERT_TRUE(victim->link.SendData(body.data(), static_cast<int>(body.size())));
    EXPECT_TRUE(waitFor([&] { return !victim->link.IsConnected(); }));

    // `good` signed in before every bad connection, so an answered 301 shows that the dealer went
    // on serving it.
    Frame f;
    ASSERT_TRUE(good->request(301, "DEMO2", f));
    EXPECT_EQ(f.command, 301);
}

// On both ports, bare "SendOK" markers (alone and after CR or CR LF) are followed by a probe frame
// with command -1 and payload "echo". The connection must stay open throughout.
TEST_F(DealerE2E, keepAlivesAreAcceptedOnEveryPort)
{
    for (const quint16 port : {dealer->tradePort(), dealer->tickPort()}) {
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(waitFor([&] { return raw.state() == QAbstractSocket::ConnectedState; }));
        std::string probe;
        core::putLE32(probe, 5);
        // -1 is the probe command, the same one the flood test times.
        core::putLE16(probe, -1);
        probe += "echo";
        const std::string bytes = std::string("\rSendOK\r\n") + "\rSendOK" + "SendOK" + net::EncodeFrame(probe, true);
        raw.write(bytes.data(), static_cast<qint64>(bytes.size()));
        std::string got;
        // The result is not checked. On the tick port no reply may come, and the wait then just
        // runs out.
        waitFor([&] {
            got += raw.readAll().toStdString();
            return got.find("SendOK") != std::string::npos || raw.state() != QAbstractSocket::ConnectedState;
        });
        EXPECT_EQ(raw.state(), QAbstractSocket::ConnectedState) << port;
        if (port == dealer->tradePort()) {
            ASSERT_NE(got.find("SendOK"), std::string::npos);
            std::string plain;
            // The bytes before the first "SendOK" are the compressed reply. On the trade port they
            // must inflate to exactly the probe that was sent.
            core::DecompressBlockInto(std::string_view(got).substr(0, got.find("SendOK")), plain);
            EXPECT_EQ(plain, probe);
        }
    }
}

// Only a session that posted 6501 receives the 6514 mail pushes and 6600 broadcasts. `quiet` never
// posts it.
TEST_F(DealerE2E, mailsAndBroadcastsReachSessionsThatStartedTheirPushes)
{
    auto started = signedIn("DEMO1");
    auto quiet = signedIn("DEMO2");
    ASSERT_TRUE(started->post(6501, {}));
    Frame f;
    ASSERT_TRUE(started->takePush(6514, f)) << "the stored welcome mail comes with the push start";
    EXPECT_FALSE(decodeAll<TMailItem>(f.payload).empty());

    // The operator's mail text is split at '|' into subject and content. Both arrive in GBK.
    EXPECT_EQ(dealer->adminCommand("mail 维护通知|今晚十点维护"), "ok");
    ASSERT_TRUE(started->takePush(6514, f));
    auto mails = decodeAll<TMailItem>(f.payload);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]->subject, core::Utf8ToGbk("维护通知"));
    EXPECT_EQ(mails[0]->content, core::Utf8ToGbk("今晚十点维护"));

    EXPECT_EQ(dealer->adminCommand("broadcast 市场休市"), "ok");
    ASSERT_TRUE(started->takePush(6600, f));
    EXPECT_EQ(f.payload, core::Utf8ToGbk("市场休市"));
    // An unknown symbol is rejected with this message. The valid price below then becomes the
    // product's Bid.
    EXPECT_EQ(dealer->adminCommand("price NOPE 1"), "unknown symbol or bad price");
    EXPECT_EQ(dealer->adminCommand("price XAUUSD 1960.5"), "ok");
    EXPECT_DOUBLE_EQ(dealer->engine().product("XAUUSD")->Bid, 1960.50);

    // After a full round trip on `quiet`, none of its recorded pushes may be a mail or a
    // broadcast.
    ASSERT_TRUE(quiet->request(301, "DEMO2", f));
    for (const Frame& p : quiet->pushes) EXPECT_TRUE(p.command != 6514 && p.command != 6600);
}

// Malformed fund commands must leave the balance unchanged and push nothing. A valid one must push
// the customer and store a fund record that keeps its description.
TEST_F(DealerE2E, theFundCommandMovesTheBalanceAndPushesTheAccount)
{
    auto owner = signedIn("DEMO1");
    const double before = dealer->engine().customer("DEMO1")->Balance;
    // These cases are: no amount, trailing letters, leading letters and a comma decimal. All of
    // them get the usage text.
    for (const char* bad : {"fund DEMO1 DP", "fund DEMO1 DP 100x", "fund DEMO1 DP x100", "fund DEMO1 DP 1,5"})
        EXPECT_EQ(dealer->adminCommand(bad), "usage: fund ACCOUNT TYPE AMOUNT [DES]") << bad;
    // "nan" gets past the usage check but is refused as an amount.
    EXPECT_EQ(dealer->adminCommand("fund DEMO1 DP nan"), "the amount must be a number other than 0");
    EXPECT_EQ(dealer->adminCommand("fund DEMO1 ZZ 5"), "unknown fund type ZZ (DP WH PL PF CF FC AD DV)");
    EXPECT_DOUBLE_EQ(dealer->engine().customer("DEMO1")->Balance, before);
    EXPECT_TRUE(owner->pushes.empty());

    // Everything after the amount, including the inner space, becomes the description.
    EXPECT_EQ(dealer->adminCommand("fund DEMO1 DV 12.5 月度 红利"), "ok");
    Frame f;
    ASSERT_TRUE(owner->takePush(301, f)) << "the account was not pushed";
    auto pushed = decodeAll<TCustomerItem>(f.payload);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_DOUBLE_EQ(pushed[0]->Balance, before + 12.5);
    // The range runs from 0 to one past now, so the record written just now is included. Only DV
    // records are returned.
    const std::string funds = dealer->engine().queryFunds("DEMO1", 0, core::NowDateTime() + 1, "DV");
    std::string_view rest = funds;
    TCustFundItem last;
    while (!rest.empty()) rest.remove_prefix(serial::decodeRecord(last, rest));
    EXPECT_EQ(last.DES, core::Utf8ToGbk("月度 红利"));
}

// Options are written to a distribution file and read back. The trade host and port appear in the
// loaded file, and with no data-port option both TickPort2 and DataPort carry the tick port.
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
    // "BM" and "GIF89a" are the standard BMP and GIF file signatures.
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
    // The dealer is given its own chart-data port. That port must answer a bar request and carry
    // no ticks, even right after a price change.
    ensureApp();
    DealerOptions o;
    o.tradePort = o.tickPort = o.newsPort = 0;
    o.dataPort = 0;
    o.db = ":memory:";
    o.tickIntervalMs = 0;
    // Port 0 asks for "a separate port"; pick a free one first.
    QTcpServer probe;
    // Port 0 would mean "the tick port", so a free port is found and released for the dealer to
    // bind.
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
    // The wait stops at the first frame, so a tick arriving before the bar answer would fail
    // either this check or the period check below.
    ASSERT_EQ(bodies.size(), 1u) << "no ticks on the chart-data port";
    EXPECT_EQ(BarRequestPeriod(bodies[0]), 60);
    // Longer than the 148-byte header, so at least one bar came back.
    EXPECT_GT(bodies[0].size(), 148u);
}

} // namespace
