/*
 * Runs the session controller against a dealer process that SetUp starts for each test. The tests
 * cover signing in and the nine-step session load, reconnecting after the dealer restarts, and
 * ending the first session when the same user signs in from a second controller. controllerFor
 * points every host and port at the local dealer, and the fixture also holds a debug-log capture
 * and a temporary home folder.
 */
#include "core/Gbk.h"
#include "net/TIPClientTrading.h"
#include "session/TAppDM.h"
#include "support/DealerProcess.h"
#include "support/ScopedDebugLog.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zepora;
using namespace zepora::session;

namespace {

// A controller pointed straight at the test's dealer (the debug-start path).
std::unique_ptr<TAppDM> controllerFor(const test::DealerProcess& dealer, const QTemporaryDir& home)
{
    TAppDM::Options o;
    o.debugStart = true;
    // Both folders are the test's temporary home, so each controller's files stay inside its own
    // QTemporaryDir.
    o.dataDir = home.path().toStdString();
    o.appDir = home.path().toStdString();
    auto dm = std::make_unique<TAppDM>(o);
    dm->Config->ZEP_Host = "127.0.0.1";
    dm->Config->Trade_Port = dealer.tradePort();
    dm->Config->Tick_Port = dealer.tickPort();
    dm->Config->TickCenter_Host = "127.0.0.1";
    // The tick center uses the dealer's tick port too, so every connection goes to the one
    // process.
    dm->Config->TickCenter_Port = dealer.tickPort();
    dm->Trading->Timeout = 5000;
    return dm;
}

class SessionE2E : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dealer.start()) << dealer.output().toStdString(); }

    bool signIn(TAppDM& dm, const std::string& user, const std::string& password)
    {
        std::string msg;
        int server = 0, line = 0;
        // msg carries the failure reason as GBK text, which is converted for the test output.
        if (!dm.SignIn(user, password, msg, server, line, 0)) {
            ADD_FAILURE() << core::GbkToUtf8(msg);
            return false;
        }
        // The load runs without progress callbacks, and its result is the helper's result.
        return dm.LoadSession(nullptr, nullptr, nullptr, msg);
    }

    test::ScopedDebugLog log;
    test::DealerProcess dealer{ZEPORA_DEALER};
    QTemporaryDir home;
};

} // namespace

TEST_F(SessionE2E, signInAndTheNineStepLoad)
{
    auto dm = controllerFor(dealer, home);
    std::string msg;
    int server = 0, line = 0;
    ASSERT_TRUE(dm->SignIn("DEMO1", "demo1", msg, server, line, 0)) << core::GbkToUtf8(msg);
    int max = 0, doneCalls = 0;
    std::vector<int> positions;
    int productsAsFetched = 0;
    // The product count is recorded when the products arrive, before the load removes any, for the
    // comparison after the load.
    dm->Trading->OnProductsChanged = [&] { productsAsFetched = dm->Products->Count(); };
    // The callbacks receive the step count once, each step position and one completion; the checks
    // below expect 9, the positions 1 to 9 in order, and a single completion call.
    ASSERT_TRUE(dm->LoadSession([&](int m) { max = m; }, [&](int p) { positions.push_back(p); },
                                [&] { ++doneCalls; }, msg))
        << core::GbkToUtf8(msg);
    EXPECT_EQ(max, 9);
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(doneCalls, 1);
    EXPECT_TRUE(log.contains("0000000   "));
    EXPECT_EQ(dm->Customer->CustId, "DEMO1");
    EXPECT_EQ(dm->Company->CompId, dm->Customer->CompId);
    EXPECT_EQ(dm->RootCompany->CompId, "root");
    // The company may not trade one of the dealer's products: it is gone after the load.
    EXPECT_EQ(dm->Products->Count(), productsAsFetched - 1);
    for (int i = 0; i < dm->Products->Count(); ++i)
        EXPECT_TRUE(dm->CompParams->IsSymbolTradable(dm->Customer->CompId, dm->Products->Items(i)->Symbol));
}

TEST_F(SessionE2E, reconnectsAndSignsInAgainAfterTheDealerRestarts)
{
    auto dm = controllerFor(dealer, home);
    ASSERT_TRUE(signIn(*dm, "DEMO2", "demo2"));
    // A short keep-alive interval lets the client notice the stopped dealer within the 5000 wait
    // below.
    dm->Trading->Link().setKeepAliveInterval(200);
    int customerPushes = 0;
    dm->Trading->OnCustomerChanged = [&] { ++customerPushes; };

    dealer.stop();
    // The link must be seen inactive first, otherwise the next wait could be satisfied by the old
    // connection.
    ASSERT_TRUE(test::waitFor([&] { return !dm->Trading->IsActive(); }, 5000));
    ASSERT_TRUE(dealer.start()) << dealer.output().toStdString();
    QElapsedTimer clock;
    clock.start();
    // The clock bounds reconnecting and the session answering again to 10000 together, and the
    // second wait gets only what is left.
    ASSERT_TRUE(test::waitFor([&] { return dm->Trading->IsActive(); }, 10000));
    // The re-login runs inside the reconnection; the session answers again afterwards.
    std::string msg;
    model::TCustomerItem fresh;
    ASSERT_TRUE(test::waitFor([&] { return dm->Trading->GetCustomer("DEMO2", fresh, msg); }, 10000 - clock.elapsed()));
    EXPECT_LT(clock.elapsed(), 10000);
    // Pushes are started again and an account refresh is requested, so a customer push should
    // reach OnCustomerChanged.
    dm->Trading->StartPush();
    dm->Trading->RefreshAccount("DEMO2");
    EXPECT_TRUE(test::waitFor([&] { return customerPushes > 0; }, 5000));
}

TEST_F(SessionE2E, signingInElsewhereEndsTheFirstSession)
{
    auto first = controllerFor(dealer, home);
    ASSERT_TRUE(signIn(*first, "DEMO3", "demo3"));
    int ended = 0;
    first->Trading->OnSessionEnd = [&] { ++ended; };
    // The second controller gets its own home folder but signs in as the same user, which must end
    // the first session exactly once.
    QTemporaryDir otherHome;
    auto second = controllerFor(dealer, otherHome);
    ASSERT_TRUE(signIn(*second, "DEMO3", "demo3"));
    EXPECT_TRUE(test::waitFor([&] { return ended == 1; }, 5000));
}
