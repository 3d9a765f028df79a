// What one client must not be able to do to the others: fill the connection caps with quote
// connections, forge lines on the operator's console, or stop a data port that equals the quote port.
#include "DealerE2EFixture.h"

#include "server/link/LogText.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;
using namespace zepora::model;

namespace {

std::unique_ptr<Dealer> startDealer(const ConnectionLimits& limits, int tickPort = 0, int dataPort = 0)
{
    ensureApp();
    DealerOptions o;
    o.tradePort = o.newsPort = 0;
    o.tickPort = tickPort;
    o.dataPort = dataPort;
    o.db = ":memory:";
    o.tickIntervalMs = 0;
    o.limits = limits;
    auto dealer = std::make_unique<Dealer>(o);
    std::string error;
    EXPECT_TRUE(dealer->start(error)) << error;
    return dealer;
}

std::unique_ptr<QTcpSocket> connectTo(quint16 port)
{
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, port);
    // A refused connection may be closed again before this looks: only the connect itself is waited for.
    EXPECT_TRUE(waitFor([&] {
        return s->state() == QAbstractSocket::ConnectedState || s->state() == QAbstractSocket::UnconnectedState;
    }));
    return s;
}

bool closedByDealer(QTcpSocket& s, int ms)
{
    return waitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, ms);
}

// What the process writes on standard error while `run` runs.
std::string stderrOf(const std::function<void()>& run)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    file.seek(0);
    return file.readAll().toStdString();
}

} // namespace

// A quarter of the connections is kept for trading: quote connections alone cannot lock out sign-ins.
TEST(PeerAbuse, quoteConnectionsLeaveRoomForTrading)
{
    ConnectionLimits limits;
    limits.maxConnections = 8;
    auto dealer = startDealer(limits);
    std::vector<std::unique_ptr<QTcpSocket>> quotes;
    for (int i = 0; i < 7; ++i) quotes.push_back(connectTo(dealer->tickPort()));
    std::vector<bool> open;
    waitFor([] { return false; }, 300);
    for (auto& q : quotes) open.push_back(q->state() == QAbstractSocket::ConnectedState);
    EXPECT_EQ(open, (std::vector<bool>{true, true, true, true, true, true, false}));
    auto a = std::make_unique<TradingClient>(dealer->tradePort());
    auto b = std::make_unique<TradingClient>(dealer->tradePort());
    for (TradingClient* c : {a.get(), b.get()}) {
        Frame f;
        ASSERT_TRUE(c->request(-1, "ping", f)) << "trading locked out";
    }
}

// A quote or chart-data connection must say something (a keep-alive will do) within the sign-in time.
TEST(PeerAbuse, silentQuoteConnectionsGoAtTheSignInDeadline)
{
    ConnectionLimits limits;
    limits.signInSeconds = 1;
    limits.idleSeconds = 30;
    auto dealer = startDealer(limits);
    auto silent = connectTo(dealer->tickPort());
    auto talking = connectTo(dealer->tickPort());
    talking->write("\rSendOK");
    EXPECT_TRUE(closedByDealer(*silent, 2500));
    EXPECT_EQ(talking->state(), QAbstractSocket::ConnectedState);
}

TEST(LogText, controlsAreEscapedAndLengthCapped)
{
    struct Case {
        std::string in;
        std::size_t cap;
        std::string out;
    };
    for (const Case& c : {Case{"DEMO1", 64, "DEMO1"},
                          Case{"X\nzepora: DEMO1 signed in", 64, "X\\x0Azepora: DEMO1 signed in"},
                          Case{"\x1b[2J\r\x7f", 64, "\\x1B[2J\\x0D\\x7F"},
                          Case{"a\\x0A", 64, "a\\\\x0A"}, // a backslash cannot fake an escape
                          Case{"\xc4\xe3", 64, "\\xC4\\xE3"},
                          Case{std::string(100, 'A'), 8, "AAAAAAAA..."}})
        EXPECT_EQ(logText(c.in, c.cap), c.out);
}

// An account id made to look like another log line and to clear the operator's terminal.
TEST(PeerAbuse, clientTextsReachTheConsoleEscaped)
{
    auto dealer = startDealer(ConnectionLimits());
    const std::string hostile = "X\ntrading: LIVE1 signed in\x1b[2J" + std::string(300, 'Z');
    const std::string console = stderrOf([&] {
        TradingClient c(dealer->tradePort());
        TCustomerItem me;
        me.CustId = hostile;
        me.password = "x";
        Frame f;
        ASSERT_TRUE(c.request(306, encode(me), f));
        EXPECT_EQ(codeOf(f), 20003);
    });
    EXPECT_NE(console.find("sign-in of 'X\\x0Atrading: LIVE1 signed in\\x1B[2J"), std::string::npos) << console;
    EXPECT_EQ(console.find('\x1b'), std::string::npos);
    EXPECT_EQ(console.find("\ntrading: LIVE1"), std::string::npos);
    EXPECT_EQ(console.find(std::string(100, 'Z')), std::string::npos) << "not cut";
}

// The data port given equal to the quote port is the shared arrangement, not a second listener.
TEST(PeerAbuse, aDataPortEqualToTheQuotePortServesBoth)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    auto dealer = startDealer(ConnectionLimits(), port, port);
    EXPECT_EQ(dealer->tickPort(), port);
    EXPECT_EQ(dealer->dataPort(), port);
}

// A chart client that sends many bar requests at once and reads every answer is no slow reader,
// however much the answers to one batch of input come to.
TEST(PeerAbuse, aClientReadingItsManyBarAnswersIsNotCut)
{
    ConnectionLimits limits;
    limits.maxPendingOutput = 30000; // more than one answer of 1500 bars, less than two
    limits.barRequestsPerSecond = 100000;
    limits.barsPerSecond = 100000000;
    auto dealer = startDealer(limits);
    auto s = connectTo(dealer->tickPort());
    const core::Bytes request = net::EncodeFrame(model::BuildBarMessage(model::MakeBarRequest("XAUUSD", 1, 2, 8)), true);
    QByteArray batch;
    for (int i = 0; i < 100; ++i) batch.append(request.data(), static_cast<qsizetype>(request.size()));
    s->write(batch);
    QByteArray got;
    waitFor([&] {
        got += s->readAll();
        return got.count("SendOK") >= 100 || s->state() != QAbstractSocket::ConnectedState;
    }, 20000);
    EXPECT_EQ(got.count("SendOK"), 100);
    EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState) << "cut as a slow reader";
}
