// The dealer's limits on its peers: connection caps, the sign-in deadline, idle connections, the
// back-off after failed sign-ins and the hourly registrations of an address.
#include "DealerE2EFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;
using namespace zepora::model;

namespace {

std::unique_ptr<Dealer> startDealer(const ConnectionLimits& limits)
{
    ensureApp();
    DealerOptions o;
    o.tradePort = o.tickPort = o.newsPort = 0;
    o.db = ":memory:";
    o.tickIntervalMs = 0;
    o.limits = limits;
    auto dealer = std::make_unique<Dealer>(o);
    std::string error;
    EXPECT_TRUE(dealer->start(error)) << error;
    return dealer;
}

// A raw connection from a given loopback address (all of 127.0.0.0/8 reaches the dealer on 127.0.0.1).
std::unique_ptr<QTcpSocket> connectFrom(const char* from, quint16 port)
{
    auto s = std::make_unique<QTcpSocket>();
    EXPECT_TRUE(s->bind(QHostAddress(QString::fromLatin1(from)), 0)) << from;
    s->connectToHost(QHostAddress::LocalHost, port);
    // A refused connection may be closed again before this looks: only the connect itself is waited for.
    EXPECT_TRUE(waitFor([&] {
        return s->state() == QAbstractSocket::ConnectedState || s->state() == QAbstractSocket::UnconnectedState;
    })) << from;
    return s;
}

bool closedByDealer(QTcpSocket& s, int ms = 3000)
{
    return waitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, ms);
}

Frame signInAs(TradingClient& c, const std::string& id, const std::string& password)
{
    TCustomerItem me;
    me.CustId = id;
    me.password = core::PasswordDigest(password);
    Frame f;
    EXPECT_TRUE(c.request(306, encode(me), f));
    return f;
}

} // namespace

TEST(DealerLimits, connectionCapsPerAddressAndInAll)
{
    ConnectionLimits limits;
    limits.maxPerAddress = 2;
    limits.maxConnections = 3;
    auto dealer = startDealer(limits);
    const quint16 trade = dealer->tradePort(), quotes = dealer->tickPort();
    auto a1 = connectFrom("127.0.0.1", trade);
    auto a2 = connectFrom("127.0.0.1", quotes); // the caps count all ports together
    ASSERT_TRUE(waitFor([&] { return dealer->guard().openConnections() == 2; }));
    auto a3 = connectFrom("127.0.0.1", trade);
    EXPECT_TRUE(closedByDealer(*a3)) << "a third connection from one address";
    auto b1 = connectFrom("127.0.0.2", trade);
    ASSERT_TRUE(waitFor([&] { return dealer->guard().openConnections() == 3; }));
    auto c1 = connectFrom("127.0.0.3", trade);
    EXPECT_TRUE(closedByDealer(*c1)) << "a fourth connection in all";
    EXPECT_EQ(a1->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(b1->state(), QAbstractSocket::ConnectedState);

    // A connection that goes gives its place back.
    a1->abort();
    ASSERT_TRUE(waitFor([&] { return dealer->guard().openConnections() == 2; }));
    auto a4 = connectFrom("127.0.0.1", trade);
    EXPECT_FALSE(closedByDealer(*a4, 300));
}

TEST(DealerLimits, signInDeadlineAndIdleConnections)
{
    ConnectionLimits limits;
    limits.signInSeconds = 1;
    limits.idleSeconds = 2;
    auto dealer = startDealer(limits);
    QElapsedTimer clock;
    clock.start();
    auto silent = connectFrom("127.0.0.1", dealer->tradePort());
    TradingClient quiet(dealer->tradePort());
    ASSERT_EQ(signInAs(quiet, "DEMO1", "demo1").command, 103);
    TradingClient talking(dealer->tradePort());
    ASSERT_EQ(signInAs(talking, "DEMO2", "demo2").command, 103);
    const std::string keepAlive = "\rSendOK";
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { talking.link.SendData(keepAlive.data(), int(keepAlive.size())); });
    beat.start(300);

    EXPECT_TRUE(closedByDealer(*silent, 3000)) << "no sign-in, still open";
    EXPECT_LT(clock.elapsed(), 2000) << "the sign-in deadline, not the idle time, closes it";
    EXPECT_TRUE(waitFor([&] { return !quiet.link.IsConnected(); }, 4000)) << "silent for the idle time, still open";
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_TRUE(talking.link.IsConnected()) << "keep-alives must keep a connection";
    Frame f;
    ASSERT_TRUE(talking.request(301, "DEMO2", f));
    EXPECT_EQ(f.command, 301);
}

// Runs of wrong guesses at a live account, each followed by a sign-in to a practice account whose
// password everyone knows: that success must forgive neither the account's nor the address's failures.
TEST(DealerLimits, failedSignInsMakeTheAccountWaitWhateverSucceedsBetween)
{
    ConnectionLimits limits;
    limits.failedSignIns = 3;
    limits.backoffMs = 400;
    auto dealer = startDealer(limits);
    auto attempt = [&](const std::string& id, const std::string& password) {
        TradingClient c(dealer->tradePort());
        const Frame f = signInAs(c, id, password);
        return f.command == 103 ? 0 : codeOf(f);
    };
    std::vector<int> answers;
    for (int round = 0; round < 2; ++round)
        for (const auto& [id, password] : {std::pair{"LIVE1", "guess"}, {"LIVE1", "guess"}, {"DEMO1", "demo1"}})
            answers.push_back(attempt(id, password));
    EXPECT_EQ(answers, (std::vector<int>{code::kBadPassword, code::kBadPassword, 0, code::kBadPassword,
                                         code::kLoginDenied, code::kLoginDenied}));
    // The right password during the wait is not looked at; after it, it works.
    EXPECT_EQ(attempt("LIVE1", "live1"), code::kLoginDenied);
    waitFor([] { return false; }, 450);
    EXPECT_EQ(attempt("LIVE1", "live1"), 0);
}

// The counts behind it, with addresses a test cannot connect from.
TEST(PeerGuard, failuresCountPerAccountAndPerAddress)
{
    ConnectionLimits limits;
    limits.failedSignIns = 2;
    limits.backoffMs = 60000;
    PeerGuard g(limits);
    g.signInFailed("10.0.0.1", "LIVE1");
    g.signInFailed("10.0.0.2", "live1");
    struct Case {
        const char* address;
        const char* account;
        bool waits;
    };
    for (const Case& c : {Case{"10.0.0.3", "LIVE1", true},   // the account waits, from every address
                          Case{"10.0.0.3", "DEMO1", false},  // another account from a fresh address does not
                          Case{"10.0.0.1", "DEMO1", false}}) // nor one failure of an address
        EXPECT_EQ(g.signInWait(c.address, c.account) > 0, c.waits) << c.address << " " << c.account;
    g.signInSucceeded("DEMO1");
    EXPECT_GT(g.signInWait("10.0.0.3", "LIVE1"), 0) << "another account's success forgives nothing";
    // Each further failure of the account doubles its wait, wherever it comes from.
    g.signInFailed("10.0.0.4", "LIVE1");
    EXPECT_GT(g.signInWait("10.0.0.5", "LIVE1"), 60000);
    EXPECT_LE(g.signInWait("10.0.0.5", "LIVE1"), 120000);
    g.signInSucceeded("Live1");
    EXPECT_EQ(g.signInWait("10.0.0.5", "LIVE1"), 0);
    // Accounts that do not exist count for the address only.
    g.signInFailed("10.0.0.6", "");
    g.signInFailed("10.0.0.6", "");
    EXPECT_GT(g.signInWait("10.0.0.6", "DEMO2"), 0);
    EXPECT_EQ(g.signInWait("10.0.0.7", ""), 0);
}

TEST(DealerLimits, registrationsPerAddressAndHour)
{
    ConnectionLimits limits;
    limits.registrationsPerHour = 2;
    auto dealer = startDealer(limits);
    TCustomerItem reg;
    reg.FirstName = core::Utf8ToGbk("王五");
    std::vector<int> answers;
    for (int connection = 0; connection < 2; ++connection) {
        TradingClient c(dealer->tradePort());
        for (int i = 0; i < 2; ++i) {
            Frame f;
            ASSERT_TRUE(c.request(303, encode(reg), f));
            answers.push_back(f.command == 101 ? 0 : codeOf(f));
        }
    }
    EXPECT_EQ(answers, (std::vector<int>{0, 0, code::kRegisterFailed, code::kRegisterFailed}));
}

TEST(DealerOptions, limitsFromTheCommandLineAndTheConfiguration)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("dealer.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Dealer]\nMaxPerAddress=7\nIdleSeconds=0\nRegistrationsPerHour=3\n");
    f.close();
    DealerOptions o;
    std::string error;
    ASSERT_TRUE(ParseDealerOptions({"--config", ini.toStdString(), "--max-connections", "9", "--signin-seconds", "5",
                                    "--failed-signins", "4", "--signin-backoff-ms", "250"},
                                   o, error))
        << error;
    EXPECT_EQ(o.limits.maxPerAddress, 7);
    EXPECT_EQ(o.limits.idleSeconds, 0);
    EXPECT_EQ(o.limits.registrationsPerHour, 3);
    EXPECT_EQ(o.limits.maxConnections, 9);
    EXPECT_EQ(o.limits.signInSeconds, 5);
    EXPECT_EQ(o.limits.failedSignIns, 4);
    EXPECT_EQ(o.limits.backoffMs, 250);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--max-connections", "0"}, {"--max-per-address", "-1"}, {"--idle-seconds", "x"}, {"--failed-signins"}}) {
        DealerOptions ignored;
        EXPECT_FALSE(ParseDealerOptions(bad, ignored, error)) << bad[0];
    }
    EXPECT_NE(DealerUsage().find("--max-per-address"), std::string::npos);
}
