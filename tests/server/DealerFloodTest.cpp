// Floods from one machine against the real executable: more connections than it has descriptors, and
// frames that inflate a thousandfold. Each flood is bounded in count and time and goes to 127.0.0.1 only.
#include "DealerRun.h"

#include "core/PasswordDigest.h"
#include "net/FrameCodec.h"
#include "serial/TSerializer.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;
using namespace zepora::model;

namespace {

void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

std::string signInBody()
{
    TCustomerItem me;
    me.CustId = "DEMO1";
    me.password = core::PasswordDigest("demo1");
    std::string body;
    core::putLE32(body, 1);
    core::putLE16(body, 306);
    serial::encodeRecord(me, body);
    return body;
}

// Round trip of a probe (-1) on a trading link, in milliseconds; -1 when it got no answer.
double probeMs(TradingClient& c)
{
    QElapsedTimer t;
    t.start();
    Frame f;
    if (!c.request(-1, "ping", f) || f.command != -1) return -1;
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

// Idle connections to the news port beyond the process's descriptors: accepting fails on every port
// that is tried meanwhile. The dealer must wait calmly and accept again on every port once they go.
TEST(DealerFlood, descriptorsRunningOutPausesAcceptingWithoutSpinningAndResumes)
{
    ensureApp();
    DealerRun dealer;
    dealer.fdLimit = 40;
    ASSERT_TRUE(dealer.start(":memory:", {"--tick-interval", "20"})) << dealer.errors();
    ASSERT_NE(dealer.newsPort, 0);
    // One news request answered and closed first. Besides showing the port serves, it lets a sanitizer
    // build check the news connection's types while descriptors are free: its runtime needs a pipe to
    // read an object's type the first time, and without one reports a live object as a bad one.
    QTcpSocket warmUp;
    warmUp.connectToHost(QHostAddress::LocalHost, dealer.newsPort);
    warmUp.write("GET /none HTTP/1.0\r\n\r\n");
    QByteArray answer;
    EXPECT_TRUE(waitFor([&] {
        answer += warmUp.readAll();
        return warmUp.state() == QAbstractSocket::UnconnectedState;
    }, 5000));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << answer.toStdString();
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 120; ++i) {
        flood.push_back(std::make_unique<QTcpSocket>());
        flood.back()->connectToHost(QHostAddress::LocalHost, dealer.newsPort);
    }
    // Connections to the other ports while the descriptors are gone wait in the kernel's queue.
    QTcpSocket earlyQuotes;
    earlyQuotes.connectToHost(QHostAddress::LocalHost, dealer.tickPort);
    TradingClient earlyTrader(dealer.tradePort);
    waitFor([&] {
        return std::count_if(flood.begin(), flood.end(), [](const auto& s) {
                   return s->state() == QAbstractSocket::ConnectedState;
               }) >= 100;
    }, 5000);
    EXPECT_TRUE(waitFor([&] { return dealer.errors().find("cannot accept") != std::string::npos; }, 3000))
        << "the flood did not use up the descriptors";
    // Measured over two seconds after the flood has settled: a loop retrying without pause takes a whole
    // core (2 s), a dealer that pauses between tries is near idle alone; on a test machine busy with other
    // tests it was seen at up to 1 s, which the margin allows.
    pause(600);
    const double cpu0 = dealer.cpuSeconds();
    pause(2000);
    const double busy = dealer.cpuSeconds() - cpu0;
    std::printf("dealer CPU while accepts fail: %.2f s in 2 s\n", busy);
    EXPECT_LT(busy, 1.6) << "the dealer spins while it cannot accept";

    for (auto& s : flood) s->abort();
    flood.clear();
    // Once the descriptors are back, a sign-in and a quote subscription both work.
    TradingClient trader(dealer.tradePort);
    Frame f;
    TCustomerItem me;
    me.CustId = "DEMO1";
    me.password = core::PasswordDigest("demo1");
    std::string payload;
    serial::encodeRecord(me, payload);
    ASSERT_TRUE(trader.request(306, payload, f)) << dealer.errors();
    EXPECT_EQ(f.command, 103);
    QTcpSocket quotes;
    quotes.connectToHost(QHostAddress::LocalHost, dealer.tickPort);
    QByteArray ticks;
    EXPECT_TRUE(waitFor([&] {
        ticks += quotes.readAll();
        return ticks.contains("SendOK");
    }, 5000)) << "no quotes after the flood";
    EXPECT_TRUE(waitFor([&] { return dealer.errors().find("accepting connections again") != std::string::npos; }, 2000));
}

// Frames of about a kilobyte that inflate to a mebibyte: a connection that sends them before a sign-in
// goes at the first, one signed in at its budget of inflated bytes; other clients keep their round trips.
TEST(DealerFlood, inflatingFramesCloseTheSenderAndLeaveOthersServed)
{
    ensureApp();
    DealerRun dealer;
    ASSERT_TRUE(dealer.start(":memory:", {"--tick-interval", "0"})) << dealer.errors();
    std::string bomb;
    core::putLE32(bomb, 7);
    core::putLE16(bomb, 9999); // a command the dealer does not know
    bomb.resize(1u << 20, '\0');
    const core::Bytes frame = net::EncodeFrame(bomb, true);
    ASSERT_LT(frame.size(), 1100u);

    TradingClient other(dealer.tradePort);
    std::vector<double> normal;
    for (int i = 0; i < 20; ++i) normal.push_back(probeMs(other));
    ASSERT_GT(median(normal), 0);
    for (const bool signedIn : {false, true}) {
        QTcpSocket flood;
        flood.connectToHost(QHostAddress::LocalHost, dealer.tradePort);
        ASSERT_TRUE(flood.waitForConnected(3000));
        if (signedIn) flood.write(QByteArray::fromStdString(net::EncodeFrame(signInBody(), true)));
        const double cpu0 = dealer.cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        double worst = 0;
        // At most 3 s and 3000 frames; the sender writes whenever the socket takes more.
        while (clock.elapsed() < 3000 && sent < 3000 && flood.state() == QAbstractSocket::ConnectedState) {
            while (flood.bytesToWrite() < 64 * 1024 && sent < 3000) {
                flood.write(frame.data(), static_cast<qint64>(frame.size()));
                ++sent;
            }
            worst = std::max(worst, probeMs(other));
        }
        const double seconds = clock.elapsed() / 1000.0;
        const bool closed = waitFor([&] { return flood.state() == QAbstractSocket::UnconnectedState; }, 1000);
        std::printf("%s flood: %d frames in %.2f s, dealer CPU %.2f s, probe round trip %.2f ms normally, worst "
                    "%.2f ms, sender %s\n",
                    signedIn ? "signed-in" : "unauthenticated", sent, seconds, dealer.cpuSeconds() - cpu0,
                    median(normal), worst, closed ? "closed" : "still connected");
        EXPECT_TRUE(closed) << (signedIn ? "signed in" : "before sign-in");
        EXPECT_LT(worst, std::max(10 * median(normal), 250.0)) << "another client waited";
    }
}
