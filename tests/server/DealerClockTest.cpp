// The dealer's time limits against a wall clock that jumps: idle and sign-in deadlines run on the
// monotonic clock, so a jump neither closes every connection nor lets a deadline lapse.
#include "DealerRun.h"

#include "core/PasswordDigest.h"
#include "serial/TSerializer.h"

#include <QProcessEnvironment>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>

using namespace zepora;
using namespace zepora::dealer::testing;
using namespace zepora::model;

TEST(DealerClock, wallClockJumpsNeitherCloseConnectionsNorLiftDeadlines)
{
    ensureApp();
    DealerRun dealer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", ZEPORA_CLOCK_SHIFT_LIB);
    env.insert("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
    dealer.proc.setProcessEnvironment(env);
    ASSERT_TRUE(dealer.start(":memory:", {"--tick-interval", "0", "--idle-seconds", "3", "--signin-seconds", "3"}))
        << dealer.errors();
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, dealer.tradePort);
    ASSERT_TRUE(silent.waitForConnected(3000));
    TradingClient trader(dealer.tradePort);
    TCustomerItem me;
    me.CustId = "DEMO1";
    me.password = core::PasswordDigest("demo1");
    std::string payload;
    serial::encodeRecord(me, payload);
    Frame f;
    ASSERT_TRUE(trader.request(306, payload, f));
    ASSERT_EQ(f.command, 103);

    // A day ahead: nobody has been idle for a day.
    ::kill(static_cast<pid_t>(dealer.proc.processId()), SIGUSR2);
    waitFor([] { return false; }, 1200);
    EXPECT_EQ(silent.state(), QAbstractSocket::ConnectedState) << dealer.errors();
    EXPECT_TRUE(trader.link.IsConnected()) << dealer.errors();

    // Two days back: the sign-in deadline still comes after its 3 s.
    for (int i = 0; i < 2; ++i) {
        ::kill(static_cast<pid_t>(dealer.proc.processId()), SIGUSR1);
        waitFor([] { return false; }, 50); // two signals at once would count as one
    }
    EXPECT_TRUE(waitFor([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 4000))
        << "the deadline lapsed with the clock";
}
