/*
 * Runs TIPClientBase and its subclass TIPClientX against a local TestFrameServer, or feeds bytes
 * straight into feedReceived with no socket at all. Events hooks the link's connect, disconnect
 * and receive callbacks into counters and a list of bodies, so each test can wait on them with
 * waitFor while the event loop runs. The tests cover the default settings, how frames are encoded
 * and split across reads, refused and unresolvable connects and their log lines, keep-alives,
 * automatic reconnect after a drop, oversized frames and damaged compressed blocks. Each test
 * builds its own link and server, so no state passes between tests.
 */
#include "net/TIPClientBase.h"
#include "net/TIPClientX.h"
#include "support/ScopedDebugLog.h"
#include "support/TestFrameServer.h"
#include "support/TestProcess.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zepora;
using namespace zepora::net;
using core::Bytes;
using test::waitFor;

namespace {

// Records what the link reports so tests can poll it. The lambdas set in attach hold this object's
// address, so it must stay where it is and stay alive for as long as the link can fire them.
struct Events {
    void attach(TIPClientBase& link)
    {
        link.OnConnected = [this](TIPClientBase&, const std::string&, int) { ++connected; };
        link.OnDisconnected = [this](TIPClientBase&, const std::string&, int) { ++disconnected; };
        link.OnRevData = [this](TIPClientBase&, const std::string&, int, const char* d, int n) {
            // Copies n bytes from d, so an empty body still adds an entry and the bodies can be
            // compared by index in arrival order.
            bodies.emplace_back(d, std::size_t(n));
        };
    }
    int connected = 0;
    int disconnected = 0;
    std::vector<Bytes> bodies;
};

// Aims the link at loopback with compression on. Tests that need plain frames clear Compress after
// this call.
void pointAt(TIPClientBase& link, quint16 port)
{
    link.RemoteHost = "127.0.0.1";
    link.RemotePort = port;
    link.Compress = true;
}

// Counts overlapping matches, because each search restarts one byte past the last hit; for
// example, "aa" occurs twice in "aaa".
int count(const Bytes& haystack, std::string_view needle)
{
    int n = 0;
    for (auto at = haystack.find(needle); at != Bytes::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

} // namespace

// Pins the defaults a fresh link starts with: both the keep-alive interval and the connect wait
// are 5000, and the frame limit is 64 × 1024 × 1024 = 67108864 bytes.
TEST(IPClientBase, startsWithTheProtocolsSettings)
{
    TIPClientBase link;
    EXPECT_FALSE(link.Compress);
    EXPECT_FALSE(link.AutoReconnect);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(link.keepAliveActive());
    EXPECT_EQ(link.keepAliveInterval(), 5000);
    EXPECT_EQ(link.connectWait(), 5000);
    EXPECT_EQ(link.timeout(), 60);
    EXPECT_EQ(link.maxFrameLength(), 64u * 1024u * 1024u);
    EXPECT_EQ(link.FirewallType, TIPClientBase::FirewallNone);
}

TEST(IPClientBase, exchangesCompressedFramesAndSplitsEveryWay)
{
    test::TestFrameServer server(true);
    server.setAnswerer(test::TestFrameServer::echo());
    ASSERT_TRUE(server.listen());
    TIPClientBase link;
    Events events;
    events.attach(link);
    pointAt(link, server.port());
    // IsConnected is checked with no wait, so SetConnected(true) only returns once the connect has
    // finished, and OnConnected has already fired by then.
    link.SetConnected(true);
    ASSERT_TRUE(link.IsConnected());
    EXPECT_EQ(events.connected, 1);

    // Sent exactly as encoded, one frame per send; the empty body is the terminator alone.
    ASSERT_TRUE(link.SendData("hello", 5));
    ASSERT_TRUE(link.SendData(nullptr, 0));
    ASSERT_TRUE(waitFor([&] { return events.bodies.size() == 2; }));
    // Comparing against EncodeFrame ties SendData to the same encoder the server decodes with. The
    // empty send adds nothing before the terminator.
    EXPECT_EQ(server.rawReceived(), EncodeFrame("hello", true) + "SendOK");
    EXPECT_EQ(events.bodies, (std::vector<Bytes>{"hello", ""}));

    // Several frames in one write.
    server.sendBodies({"a", "bb", "ccc"});
    ASSERT_TRUE(waitFor([&] { return events.bodies.size() == 5; }));
    EXPECT_EQ(events.bodies[4], "ccc");

    // The terminator split across two reads: the second half goes out only after the first arrived.
    const Bytes frame = EncodeFrame("split", true);
    // Records the byte count first, so the wait below can tell when the first part has been read,
    // not just sent. frame.size() - 3 holds back the last three bytes of the terminator.
    const auto before = link.receivedBytes();
    server.sendRaw(std::string_view(frame).substr(0, frame.size() - 3));
    ASSERT_TRUE(waitFor([&] { return link.receivedBytes() == before + frame.size() - 3; }));
    // Still five bodies: an unfinished terminator leaves the partial frame buffered rather than
    // delivered.
    EXPECT_EQ(events.bodies.size(), 5u);
    server.sendRaw(std::string_view(frame).substr(frame.size() - 3));
    ASSERT_TRUE(waitFor([&] { return events.bodies.size() == 6; }));
    EXPECT_EQ(events.bodies[5], "split");

    // A plain body that holds "SendOK" arrives as two frames.
    link.Compress = false;
    // With Compress off, the received bytes are split at each "SendOK" and handed on unchanged,
    // giving "xx" and then "yy".
    server.sendRaw("xxSendOKyySendOK");
    ASSERT_TRUE(waitFor([&] { return events.bodies.size() == 8; }));
    EXPECT_EQ(events.bodies[6], "xx");
    EXPECT_EQ(events.bodies[7], "yy");
    link.SetConnected(false);
    EXPECT_FALSE(link.IsConnected());
    // The disconnect callback can come after IsConnected has already turned false, hence the wait.
    ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));
}

TEST(IPClientBase, refusedConnectEndsAtOnceAndIsLogged)
{
    test::ScopedDebugLog log;
    // FreeTcpPort gives a port with no listener, so the connect is refused.
    const quint16 port = test::FreeTcpPort();
    TIPClientBase link;
    pointAt(link, port);
    QElapsedTimer clock;
    clock.start();
    link.SetConnected(true);
    // Staying under one second shows that a refusal ends the connect at once instead of using up
    // the 5000 connect wait.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(link.IsConnected());
    // The log line is ";!!Error: " followed by the code and the message with no separator, ending
    // in CRLF.
    EXPECT_TRUE(log.contains(";!!Error: 10061Connection refused\r\n")) << log.contents();
    EXPECT_FALSE(link.SendData("x", 1));
    EXPECT_TRUE(log.contains(";Send Data failed\r\n"));
}

// SOCKS4 carries an address, so a name that does not resolve fails before any proxy is called.
TEST(IPClientBase, socks4WithUnknownServerNameFailsBeforeTheProxy)
{
    test::ScopedDebugLog log;
    test::TestFrameServer proxy(false);
    ASSERT_TRUE(proxy.listen());
    TIPClientBase link;
    link.RemoteHost = "no-such-host.invalid";
    link.RemotePort = 4791;
    link.FirewallType = TIPClientBase::FirewallSocks4;
    link.FirewallHost = "127.0.0.1";
    link.FirewallPort = proxy.port();
    link.SetConnected(true);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(log.contains("!!Error: 11001")) << log.contents();
    // A count of zero shows that the failed lookup ended the connect before the proxy was
    // contacted.
    EXPECT_EQ(proxy.connectionCount(), 0);
}

TEST(IPClientBase, notConnectedErrorLeavesNoLogLine)
{
    test::ScopedDebugLog log;
    TIPClientBase link;
    // Calls the error handler directly. Code 10057 writes nothing to the log, while 10054 below is
    // written in the usual format.
    link.OnClientError(10057, "Socket is not connected");
    EXPECT_EQ(log.contents(), "");
    link.OnClientError(10054, "Connection reset by peer");
    EXPECT_TRUE(log.contains(";!!Error: 10054Connection reset by peer\r\n"));
}

TEST(IPClientBase, keepsAliveAndStopsAfterOwnerDisconnects)
{
    test::TestFrameServer server(true);
    ASSERT_TRUE(server.listen());
    TIPClientBase link;
    pointAt(link, server.port());
    link.AutoReconnect = true;
    // A 20 ms interval lets several keep-alives arrive within the wait.
    link.setKeepAliveInterval(20);
    link.SetConnected(true);
    ASSERT_TRUE(link.IsConnected());
    EXPECT_TRUE(link.keepAliveActive());
    ASSERT_TRUE(waitFor([&] { return count(server.rawReceived(), "\rSendOK") >= 3; }));
    // Nothing but keep-alives, each exactly seven bytes.
    EXPECT_EQ(server.rawReceived().size() % 7, 0u);
    EXPECT_EQ(server.rawReceived().size() / 7, std::size_t(count(server.rawReceived(), "\rSendOK")));

    link.SetConnected(false);
    EXPECT_FALSE(link.keepAliveActive());
    ASSERT_TRUE(waitFor([&] { return server.openConnections() == 0; }));
    const std::size_t sent = server.rawReceived().size();
    // A predicate that is always false just pumps events for 150 ms.
    waitFor([] { return false; }, 150);
    EXPECT_EQ(server.rawReceived().size(), sent);
    // One connection in total: after the owner's own disconnect there is no reconnect, even with
    // AutoReconnect set.
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(IPClientBase, reconnectsAfterDropUntilConnectedAgain)
{
    test::TestFrameServer server(true);
    ASSERT_TRUE(server.listen());
    TIPClientBase link;
    Events events;
    events.attach(link);
    pointAt(link, server.port());
    link.AutoReconnect = true;
    link.setKeepAliveInterval(20);
    link.SetConnected(true);
    ASSERT_TRUE(link.IsConnected());

    // Dropped while the server refuses: attempts go on; SetConnected(false) on the dropped link changes nothing.
    server.refuse();
    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));
    link.SetConnected(false);
    // Keep-alive stays active after SetConnected(false) on a link that has already dropped, so
    // reconnect attempts continue.
    EXPECT_TRUE(link.keepAliveActive());
    ASSERT_TRUE(server.listenAgain());
    ASSERT_TRUE(waitFor([&] { return link.IsConnected(); }));
    // Exactly two connections, the first and the successful retry; the refused attempts never
    // reach a connection.
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_EQ(events.connected, 2);
    ASSERT_TRUE(link.SendData("again", 5));
    ASSERT_TRUE(waitFor([&] { return !server.bodies().empty(); }));
    EXPECT_EQ(server.bodies().back(), "again");
}

TEST(IPClientBase, withoutAutoReconnectADropStaysDropped)
{
    test::TestFrameServer server(true);
    ASSERT_TRUE(server.listen());
    TIPClientBase link;
    pointAt(link, server.port());
    link.setKeepAliveInterval(20);
    link.SetConnected(true);
    ASSERT_TRUE(link.IsConnected());
    // Without AutoReconnect, no keep-alive runs even though an interval is set.
    EXPECT_FALSE(link.keepAliveActive());
    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return !link.IsConnected(); }));
    // Pumps events for 100 ms so a reconnect, if one were made, would show up in the count below.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(IPClientBase, endlessFrameDropsConnectionAndReconnects)
{
    test::ScopedDebugLog log;
    test::TestFrameServer server(false);
    ASSERT_TRUE(server.listen());
    TIPClientBase link;
    Events events;
    events.attach(link);
    pointAt(link, server.port());
    link.Compress = false;
    link.AutoReconnect = true;
    link.setKeepAliveInterval(20);
    // The 2000-byte run sent below has no terminator and goes past this 1000-byte limit, which
    // makes the link drop the connection.
    link.setMaxFrameLength(1000);
    link.SetConnected(true);
    ASSERT_TRUE(link.IsConnected());
    server.sendRaw(Bytes(2000, 'z'));
    ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));
    EXPECT_TRUE(log.contains("without terminator")) << log.contents();
    ASSERT_TRUE(waitFor([&] { return link.IsConnected() && server.connectionCount() == 2; }));
    server.sendBodies({"fresh"});
    ASSERT_TRUE(waitFor([&] { return !events.bodies.empty(); }));
    // Only "fresh" arrives: the discarded bytes are not carried into the new connection's buffer.
    EXPECT_EQ(events.bodies, std::vector<Bytes>{"fresh"});
}

TEST(IPClientBase, damagedBlockIsDroppedAndLogged)
{
    test::ScopedDebugLog log;
    TIPClientBase link;
    link.Compress = true;
    Events events;
    events.attach(link);
    // The first body is 11 bytes (4 plus "garbage") and cannot be decoded; a valid frame follows
    // it in the same feed.
    link.feedReceived(Bytes("\x05\x00\x00\x00garbage", 11) + "SendOK" + EncodeFrame("fine", true));
    // The broken body is dropped and decoding carries on with the next frame instead of stopping.
    EXPECT_EQ(events.bodies, std::vector<Bytes>{"fine"});
    EXPECT_TRUE(log.contains("TIPClientBase.RevData Failed body of 11 bytes dropped")) << log.contents();
}

TEST(IPClientX, splitsCommandAndPayloadAndSurvivesHandlerErrors)
{
    test::ScopedDebugLog log;
    TIPClientX link;
    link.Compress = true;
    std::vector<std::pair<std::uint16_t, Bytes>> got;
    // TIPClientX splits the command off each body and passes only the payload. Throwing for 999
    // checks how handler errors are handled.
    link.OnRevDataX = [&](TIPClientX&, const std::string&, int, std::uint16_t command, const char* d, int n) {
        if (command == 999)
            throw std::runtime_error("bad tick");
        got.emplace_back(command, Bytes(d, std::size_t(n)));
    };
    bool rawSeen = false;
    link.OnRevData = [&](TIPClientBase&, const std::string&, int, const char*, int) { rawSeen = true; };
    const Bytes frames = EncodeFrame(Bytes("\x91\x01\x00\x00\x00" "tick", 9), true) + // 401 and a payload
                         EncodeFrame(Bytes("\x91\x01\x00\x00", 4), true) +               // too short: ignored
                         EncodeFrame(Bytes("\xE7\x03\x00\x00\x00", 5), true) +           // 999: handler throws
                         EncodeFrame(Bytes("\xFF\xFF\x01\x02\x03", 5), true);            // empty payload
    link.feedReceived(frames);
    // A body needs at least five bytes: the four-byte one is skipped and a five-byte one yields an
    // empty payload. The frame whose handler threw adds nothing.
    EXPECT_EQ(got, (std::vector<std::pair<std::uint16_t, Bytes>>{{401, "tick"}, {0xFFFF, ""}}));
    // TIPClientX hands bodies to OnRevDataX, not OnRevData.
    EXPECT_FALSE(rawSeen);
    // The exception is caught and logged with its message, and the frame after it is still
    // handled.
    EXPECT_TRUE(log.contains(";TIPClientX.DoClientRevData Failed bad tick\r\n")) << log.contents();
}
