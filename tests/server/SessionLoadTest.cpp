// The terminal's own controller signs in to the dealer and runs its nine-step session load.
#include "DealerHarness.h"

#include "model/TCustBills.h"
#include "model/TProducts.h"
#include "serial/TClientConfig.h"
#include "session/TAppDM.h"
#include "session/TClientTrading.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;

namespace {

// Builds a terminal controller that keeps its files in `home` and reaches the dealer over
// loopback, taking the ports the dealer actually bound, which are only known after `start`; the
// tick centre is pointed at the dealer's data port.
std::unique_ptr<session::TAppDM> controllerFor(const Dealer& dealer, const std::string& home)
{
    session::TAppDM::Options o;
    o.debugStart = true;
    o.dataDir = home;
    o.appDir = home;
    auto dm = std::make_unique<session::TAppDM>(o);
    dm->Config->ZEP_Host = "127.0.0.1";
    dm->Config->Trade_Port = dealer.tradePort();
    dm->Config->Tick_Port = dealer.tickPort();
    dm->Config->TickCenter_Host = "127.0.0.1";
    dm->Config->TickCenter_Port = dealer.dataPort();
    dm->Trading->Timeout = 5000;
    return dm;
}

TEST(SessionAgainstDealer, signInAndNineStepLoadThroughTheController)
{
    ensureApp();
    DealerOptions o;
    // Port 0 lets the system pick free ports, so several tests can run at once; `controllerFor`
    // reads the bound ports back from the dealer.
    o.tradePort = o.tickPort = o.newsPort = 0;
    o.db = ":memory:";
    o.tickIntervalMs = 0;
    Dealer dealer(o);
    std::string error;
    ASSERT_TRUE(dealer.start(error)) << error;
    QTemporaryDir home;
    auto dm = controllerFor(dealer, home.path().toStdString());

    std::string msg;
    int server = 0, line = 0;
    // A wrong password must fail and still give the user a message to show.
    EXPECT_FALSE(dm->SignIn("DEMO1", "nope", msg, server, line, 0));
    EXPECT_FALSE(msg.empty());
    ASSERT_TRUE(dm->SignIn("DEMO1", "demo1", msg, server, line, 0)) << msg;
    // The load runs only after a successful sign-in.
    ASSERT_TRUE(dm->LoadSession(nullptr, nullptr, nullptr, msg)) << msg;
    EXPECT_DOUBLE_EQ(dm->Customer->Balance, 100000.0);
    EXPECT_EQ(dm->Company->CompId, "ZP01");
    // Both symbols are looked up so that the gold check proves the product list was loaded at all,
    // and the GBPUSD check proves the filtering.
    bool gbp = false, gold = false;
    for (int i = 0; i < dm->Products->Count(); ++i) {
        gbp |= dm->Products->Items(i)->Symbol == "GBPUSD";
        gold |= dm->Products->Items(i)->Symbol == "XAUUSD";
    }
    EXPECT_TRUE(gold);
    EXPECT_FALSE(gbp) << "the product the company may not trade is filtered out after the load";

    // The same account signed in elsewhere ends this session with a 108 push.
    bool ended = false;
    // The handler is set before the second sign-in, so a push that arrives during that call is not
    // missed.
    dm->Trading->OnSessionEnd = [&] { ended = true; };
    // A separate home keeps the second controller's files apart from the first one's.
    QTemporaryDir otherHome;
    auto other = controllerFor(dealer, otherHome.path().toStdString());
    ASSERT_TRUE(other->SignIn("DEMO1", "demo1", msg, server, line, 0)) << msg;
    EXPECT_TRUE(waitFor([&] { return ended; }));
}

} // namespace
