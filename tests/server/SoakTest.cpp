// Soak: the real zepora-dealer for about a minute with 20 quote clients, 5 trading clients placing and
// closing orders in a loop, and a client sending garbage. The dealer must keep serving, no client may see
// a wrong record, and its memory must stay flat.
#include "DealerHarness.h"

#include "core/Compression.h"
#include "core/PasswordDigest.h"
#include "model/TCustBill_Query.h"
#include "model/TTickRec.h"
#include "net/FrameCodec.h"
#include "net/TIPClientX.h"
#include "serial/TSerializer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <random>
#include <set>

using namespace zepora;
using namespace zepora::dealer::testing;
using namespace zepora::model;

namespace {

// Reads one field of /proc/<pid>/status (Linux only). For a line such as "VmRSS:   51234 kB" and
// key "VmRSS:", it cuts the key, trims, and takes the first word, giving 51234. Gives -1 if the
// file cannot be opened or no line starts with the key.
long rssKb(qint64 pid, const char* key)
{
    QFile f(QString("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(static_cast<int>(std::strlen(key))).trimmed().split(' ').at(0).toLong();
    return -1;
}

int soakSeconds()
{
    // Unset gives 60 seconds. Any value below 5, including text that `toInt` reads as 0, is raised
    // to 5.
    const QByteArray env = qgetenv("ZEPORA_SOAK_SECONDS");
    return env.isEmpty() ? 60 : std::max(5, env.toInt());
}

// Every tick a quote client receives must name one of these symbols.
const std::set<std::string> kSymbols = {"XAUUSD", "XAGUSD", "USDCNY", "EURUSD", "USDJPY",
                                        "EURJPY", "USOIL",  "GBPUSD", "USDX",   "HKDCNY"};

// Garbage of every kind the dealer must survive: random bytes, bad blocks, huge lengths, keep-alives.
std::string garbage(std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 4), len(1, 3000), byte(0, 255);
    std::string s;
    switch (kind(rng)) {
    case 0:
        for (int i = len(rng); i > 0; --i) s.push_back(static_cast<char>(byte(rng)));
        return s + "SendOK";
    case 1: {
        std::string body;
        // `% 64` keeps the nonsense body under 64 bytes, however long `len` drew.
        for (int i = len(rng) % 64; i > 0; --i) body.push_back(static_cast<char>(byte(rng)));
        return net::EncodeFrame(body, true); // a valid block whose body is nonsense
    }
    case 2:
        s = "\xff\xff\xff\x7f";
        return s + std::string(static_cast<std::size_t>(len(rng)), 'x') + "SendOK";
    case 3:
        return "\rSendOK\r\n";
    default:
        for (int i = len(rng); i > 0; --i) s.push_back(static_cast<char>(byte(rng)));
        // Random bytes with no trailing SendOK, unlike case 0.
        return s;
    }
}

} // namespace

TEST(DealerSoak, servesQuotesOrdersAndSurvivesGarbage)
{
    ensureApp();
    QTemporaryDir dir;
    QProcess proc;
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard error goes to a file, whose path ZEPORA_SOAK_LOG can override; standard output
    // stays readable for the ready line below.
    proc.setStandardErrorFile(qEnvironmentVariable("ZEPORA_SOAK_LOG", dir.filePath("dealer.log")));
    proc.start(ZEPORA_DEALER_EXE, {"--db", dir.filePath("soak.db"), "--trade-port", "0", "--tick-port", "0",
                                   "--news-port", "0", "--tick-interval", "50", "--seed", "99"});
    ASSERT_TRUE(proc.waitForStarted(10000));
    QByteArray ready;
    ASSERT_TRUE(waitFor([&] {
        ready += proc.readAllStandardOutput();
        return ready.contains('\n');
    }, 20000));
    // The ready line must have exactly five words. The second and third are read as the trade and
    // tick ports.
    const QList<QByteArray> words = ready.trimmed().split(' ');
    ASSERT_EQ(words.size(), 5);
    const quint16 tradePort = static_cast<quint16>(words[1].toUInt());
    const quint16 tickPort = static_cast<quint16>(words[2].toUInt());

    // 20 quote clients checking every tick.
    std::vector<std::unique_ptr<net::TIPClientX>> quotes;
    // One counter per quote client, so the end of the test can check that every single client
    // still receives ticks.
    std::vector<long> ticks(20, 0);
    long badTicks = 0;
    for (int i = 0; i < 20; ++i) {
        auto q = std::make_unique<net::TIPClientX>();
        q->RemoteHost = "127.0.0.1";
        q->RemotePort = tickPort;
        q->Compress = true;
        q->OnRevDataX = [&, i](net::TIPClientX&, const std::string&, int, std::uint16_t cmd, const char* d, int len) {
            // A 401 payload must be whole 45-byte records: 90 bytes are two ticks, while 50 bytes,
            // an empty payload or any other command counts once as bad.
            if (cmd != 401 || len <= 0 || len % 45 != 0) {
                ++badTicks;
                return;
            }
            for (int at = 0; at < len; at += 45) {
                const TTickRec t = TTickRec::FromBytes(d + at);
                // `!(t.Bid > 0)` also rejects a NaN bid. A tick is also bad if its ask is below
                // its bid or its high is below its low.
                if (!kSymbols.count(std::string(t.SymbolText())) || !(t.Bid > 0) || t.Ask < t.Bid || t.High < t.Low)
                    ++badTicks;
                ++ticks[static_cast<std::size_t>(i)];
            }
        };
        q->SetConnected(true);
        ASSERT_TRUE(q->IsConnected());
        quotes.push_back(std::move(q));
    }

    // 5 trading clients, DEMO1 to DEMO5.
    std::vector<std::unique_ptr<TradingClient>> traders;
    for (int i = 1; i <= 5; ++i) {
        auto c = std::make_unique<TradingClient>(tradePort);
        TCustomerItem me;
        me.CustId = "DEMO" + std::to_string(i);
        me.password = core::PasswordDigest("demo" + std::to_string(i));
        std::string payload;
        serial::encodeRecord(me, payload);
        Frame f;
        ASSERT_TRUE(c->request(306, payload, f));
        ASSERT_EQ(f.command, 103);
        // Posted with an empty payload, and no answer is awaited.
        c->post(6501, {});
        traders.push_back(std::move(c));
    }

    // The fuzzing client: a fresh connection whenever the dealer closes the last one.
    std::mt19937 rng(12345);
    auto fuzz = std::make_unique<QTcpSocket>();
    long fuzzConnections = 0, fuzzFrames = 0;
    QTimer fuzzTimer;
    // Every 5 ms this does one of three things. If the dealer closed the socket, it replaces it
    // with a new one aimed at a random port (the old socket is destroyed), then waits for a later
    // tick. While the socket is still connecting, it does nothing. Otherwise it writes one piece
    // of garbage.
    QObject::connect(&fuzzTimer, &QTimer::timeout, [&] {
        if (fuzz->state() == QAbstractSocket::UnconnectedState) {
            fuzz = std::make_unique<QTcpSocket>();
            fuzz->connectToHost(QHostAddress::LocalHost, (rng() & 1) ? tradePort : tickPort);
            ++fuzzConnections;
            return;
        }
        if (fuzz->state() != QAbstractSocket::ConnectedState) return;
        const std::string g = garbage(rng);
        fuzz->write(g.data(), static_cast<qint64>(g.size()));
        ++fuzzFrames;
    });
    fuzzTimer.start(5);

    long orders = 0, closes = 0, wrongRecords = 0, refused = 0;
    std::vector<long> rss;
    QElapsedTimer clock;
    clock.start();
    const qint64 total = soakSeconds() * 1000LL;
    qint64 nextSample = 0;
    const char* symbols[] = {"XAUUSD", "EURUSD", "USDJPY", "EURJPY", "USOIL"};
    for (int round = 0; clock.elapsed() < total; ++round) {
        // A sample every 5 s, taken at 0, 5 and 10 s, so rss[2] is the one at about 10 s.
        if (clock.elapsed() >= nextSample) {
            rss.push_back(rssKb(proc.processId(), "VmRSS:"));
            nextSample += 5000;
        }
        for (std::size_t k = 0; k < traders.size(); ++k) {
            TradingClient& c = *traders[k];
            const std::string me = "DEMO" + std::to_string(k + 1);
            TCustBillItem b;
            b.CustId = me;
            // Each trader rotates through the five symbols and alternates `itype` from round to
            // round. Quantities cycle through 1 to 3. For example, round 3 and k 4 give symbol
            // index 2 (USDJPY), itype 1 and Qty 1.
            b.Symbol = symbols[(round + k) % 5];
            b.itype = static_cast<int>((round + k) % 2);
            b.Qty = 1 + static_cast<int>(round % 3);
            b.stype = "MO";
            std::string payload;
            serial::encodeRecord(b, payload);
            ASSERT_TRUE(c.post(5301, payload));
            Frame f;
            ASSERT_TRUE(c.takePush(5302, 5303, f)) << "no trade result";
            // A trade result is 24 bytes. The bill id starts the payload, and bytes 20–21 hold a
            // little-endian code, where 5001 is what this test counts as success. Any other code
            // counts as refused and skips the close.
            ASSERT_EQ(f.payload.size(), 24u);
            if (core::getLE16(f.payload.data() + 20) != 5001) {
                ++refused;
                continue;
            }
            ++orders;
            // Built from a char pointer, so the id ends at the first zero byte of the payload.
            const std::string billId(f.payload.data());
            TCustBillItem close;
            // The close names the open bill and its full quantity, so each successful open should
            // leave nothing open.
            close.RefBillId = billId;
            close.Qty = b.Qty;
            close.stype = "CT";
            close.CustId = me;
            payload.clear();
            serial::encodeRecord(close, payload);
            ASSERT_TRUE(c.post(5304, payload));
            ASSERT_TRUE(c.takePush(5305, 5306, f)) << "no close result";
            // Only 5001 answers count, so the later `closes == orders` check demands that every
            // close succeeded.
            closes += core::getLE16(f.payload.data() + 20) == 5001;
            // Every pushed record must belong to this account.
            for (const Frame& p : c.pushes) {
                // Only 5105 and 5106 pushes (bill records) and 301 pushes (account records) are
                // checked. `decodeRecord` returns the bytes it consumed, which lets the loop walk
                // several records packed in one payload.
                if (p.command != 5105 && p.command != 5106 && p.command != 301) continue;
                std::string_view rest = p.payload;
                while (!rest.empty()) {
                    if (p.command == 301) {
                        TCustomerItem acc;
                        rest.remove_prefix(serial::decodeRecord(acc, rest));
                        wrongRecords += acc.CustId != me;
                    } else {
                        TCustBillItem bill;
                        rest.remove_prefix(serial::decodeRecord(bill, rest));
                        wrongRecords += bill.CustId != me;
                    }
                }
            }
            // Cleared so that the next round checks only pushes that arrived after it.
            c.pushes.clear();
        }
    }
    fuzzTimer.stop();

    // Still serving at the end: a query answers and quotes still flow.
    const std::vector<long> before = ticks;
    ASSERT_TRUE(waitFor([&] {
        for (std::size_t i = 0; i < ticks.size(); ++i)
            if (ticks[i] == before[i]) return false;
        return true;
    }, 10000));
    TCustBill_Query q;
    q.CustId = "DEMO1";
    q.BillState = 1;
    std::string payload;
    serial::encodeRecord(q, payload);
    Frame f;
    ASSERT_TRUE(traders[0]->request(6021, payload, f));
    EXPECT_EQ(f.command, 6021);
    EXPECT_EQ(proc.state(), QProcess::Running);

    // VmHWM is the peak resident size over the whole run. VmRSS is the current one.
    const long peak = rssKb(proc.processId(), "VmHWM:");
    // The 10-second sample is the baseline, so start-up growth is not counted; with too few
    // samples, the first one is used.
    const long settled = rss.size() > 2 ? rss[2] : rss.front();
    const long last = rssKb(proc.processId(), "VmRSS:");
    long tickTotal = 0;
    for (long t : ticks) tickTotal += t;
    std::printf("soak: %lld s, %ld orders, %ld closes, %ld refused, %ld ticks to 20 clients, %ld fuzz frames on %ld "
                "connections; dealer RSS %ld kB after 10 s, %ld kB at the end, peak %ld kB\n",
                static_cast<long long>(clock.elapsed() / 1000), orders, closes, refused, tickTotal, fuzzFrames,
                fuzzConnections, settled, last, peak);
    EXPECT_EQ(badTicks, 0);
    EXPECT_EQ(wrongRecords, 0);
    EXPECT_GT(orders, 100);
    EXPECT_EQ(closes, orders);
    EXPECT_GT(fuzzConnections, 5);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory in quarantine: only a plain build measures growth.
    EXPECT_LT(last - settled, 20 * 1024) << "memory grows";
#endif

    // Asks the dealer to stop through its standard input, and kills it if it has not exited within
    // 5 s.
    proc.write("quit\n");
    if (!proc.waitForFinished(5000)) proc.kill();
}
