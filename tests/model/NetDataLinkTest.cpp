// The tick store and a bar series on real framed links against a loopback server.
#include "ModelTestSupport.h"
#include "model/TChartDataContainer.h"
#include "model/TNetDataLink.h"
#include "model/TTickContainer.h"
#include "model/TTickUpdateObserver.h"
#include "support/TestFrameServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace zepora::model;
using zepora::core::Bytes;
using zepora::test::TestFrameServer;
using zepora::test::waitFor;

// Framed quote messages from a loopback server are decoded, and each tick reaches the registered
// observer in order.
TEST(NetDataLink, quoteFramesReachTheObservers)
{
    TestFrameServer server;
    ASSERT_TRUE(server.listen());
    TTickContainer store;
    store.RegisterSymbol("EURUSD", "EURUSD", 0.0001, 3);
    std::vector<double> bids;
    TTickUpdateObserver window;
    window.OnTick = [&](TTickUpdateObserver&, const TTickRec& t) { bids.push_back(t.Bid); };
    store.AddObserver(&window);
    store.SetLinkFactory(QuoteLinkFactory());
    store.LinkSettings.Host = "127.0.0.1";
    store.LinkSettings.Port = server.port();
    store.SetFeedActive(true);
    // SetFeedActive(true) must have connected through the factory's link before any frame is sent.
    ASSERT_TRUE(store.Link() && store.Link()->IsConnected());

    Bytes body("\x91\x01\0\0\0", 5); // command 401, three bytes the client does not read
    for (double bid : {1.1, 1.2}) {
        char raw[45];
        // Each tick record takes 45 bytes and follows the header directly.
        modeltest::tick("EURUSD", bid, bid + 0.0003).ToBytes(raw);
        body.append(raw, 45);
    }
    server.sendBodies({body});
    ASSERT_TRUE(waitFor([&] { return bids.size() == 2; }));
    EXPECT_EQ(bids, (std::vector<double>{1.1, 1.2}));

    store.SetFeedActive(false);
    EXPECT_FALSE(store.Link()->IsConnected());
}

// The answerer replies only to a 152-byte body, which the test takes to be the bar request. Its
// reply reuses that body after the first 4 bytes and appends two bars.
TEST(NetDataLink, barRequestGoesOutAndTheAnswerLoads)
{
    TestFrameServer server;
    ASSERT_TRUE(server.listen());
    server.setAnswerer([](const Bytes& body) -> std::vector<Bytes> {
        if (body.size() != 152) return {};
        Bytes answer = body.substr(4);
        AppendBarRecord(answer, 1'780'000'000, 1, 1, 2, 1.5, 0);
        AppendBarRecord(answer, 1'779'999'940, 1, 1, 2, 1.4, 0);
        return {answer};
    });
    TChartDataContainer series;
    series.SetLinkFactory(ChartDataLinkFactory());
    series.LinkSettings.Host = "127.0.0.1";
    series.LinkSettings.Port = server.port();
    series.SetRequest(MakeBarRequest("GOLD", 1, 2, 8));
    bool loaded = false;
    series.OnDataLoaded = [&](TChartDataContainer&) { loaded = true; };
    ASSERT_TRUE(series.RequestHistory());
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    ASSERT_EQ(series.BarCount(), 2);
    // BarAt(0) is expected to be the bar with the smaller time value, although it was appended
    // second.
    EXPECT_EQ(series.BarAt(0)->Close, 1.4);
    bool sawRequest = false;
    // The server must have received a body equal to what BuildBarMessage makes for the stored
    // request.
    for (const auto& b : server.bodies()) sawRequest |= b == BuildBarMessage(series.Request());
    EXPECT_TRUE(sawRequest);
}
