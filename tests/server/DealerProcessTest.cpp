// The dealer executable stopped from outside.
#include "DealerRun.h"
#include "StoreCheck.h"

#include "core/PasswordDigest.h"
#include "serial/TSerializer.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;
using namespace zepora::model;

// SIGTERM and SIGINT end the dealer normally: the event in progress finishes, the store is closed
// (its write-ahead log folded in and removed), and the exit status is 0.
TEST(DealerProcess, stopsOnSigtermAndSigintWithTheStoreClosed)
{
    ensureApp();
    // Each signal gets a fresh store directory and its own dealer process.
    for (const int sig : {SIGTERM, SIGINT}) {
        QTemporaryDir dir;
        const std::string db = dir.filePath("dealer.db").toStdString();
        DealerRun dealer;
        ASSERT_TRUE(dealer.start(db, {"--tick-interval", "10"})) << dealer.errors();
        TradingClient client(dealer.tradePort);
        TCustomerItem me;
        me.CustId = "DEMO1";
        me.password = core::PasswordDigest("demo1");
        std::string payload;
        serial::encodeRecord(me, payload);
        Frame f;
        ASSERT_TRUE(client.request(306, payload, f));
        TCustBillItem order;
        order.CustId = "DEMO1";
        order.Symbol = "XAUUSD";
        order.itype = 1;
        order.Qty = 1;
        order.stype = "MO";
        payload.clear();
        serial::encodeRecord(order, payload);
        ASSERT_TRUE(client.post(5301, payload));
        // The 5302 push shows the order was handled, so the signal arrives while the store holds
        // written data.
        ASSERT_TRUE(client.takePush(5302, f));
        // The log file exists before the signal, so its absence afterwards shows the store was
        // closed.
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(db + "-wal")));

        ::kill(static_cast<pid_t>(dealer.proc.processId()), sig);
        ASSERT_TRUE(dealer.finished(10000)) << "still running after signal " << sig;
        EXPECT_EQ(dealer.proc.exitStatus(), QProcess::NormalExit) << "signal " << sig;
        EXPECT_EQ(dealer.proc.exitCode(), 0) << "signal " << sig;
        EXPECT_NE(dealer.errors().find("store closed"), std::string::npos) << dealer.errors();
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(db + "-wal"))) << "the store was not closed";
        // Reopened from disk, the store must have no problems and exactly the one bill.
        DealerStore store(db);
        EXPECT_EQ(storeProblems(store), std::vector<std::string>());
        EXPECT_EQ(store.bills().count(), 1);
    }
}

// A dealer that other machines can reach says so when it starts.
TEST(DealerProcess, warnsWhenListeningBeyondThisMachine)
{
    ensureApp();
    // Only the wildcard address must produce the warning. The dealer is stopped with "quit" on its
    // standard input.
    for (const auto& [listen, warned] : {std::pair{"127.0.0.1", false}, std::pair{"0.0.0.0", true}}) {
        DealerRun dealer;
        ASSERT_TRUE(dealer.start(":memory:", {"--listen", listen, "--tick-interval", "0"})) << dealer.errors();
        dealer.proc.write("quit\n");
        ASSERT_TRUE(dealer.finished(10000));
        EXPECT_EQ(dealer.errors().find("warning: listening on") != std::string::npos, warned) << listen;
    }
}
