/*
 * Tests TIPClientTrading's tagged requests over the framed link. Each SendRequest takes one of
 * kSlotCount slots and writes that slot's tag at the front of the body. It then waits in a local
 * loop until an answer with the same tag arrives, the timeout passes, the link drops or the
 * application quits. Any body whose tag has no waiter goes to OnPushData. The TradingLink fixture
 * points the link at an echoing TestFrameServer and collects the pushes; request wraps SendRequest
 * and checks that a failure zeroes its outputs. The tests cover slot order, PostRequest, pushes,
 * nested waits, timeouts, pool exhaustion and ProbeServer.
 */
#include "net/TIPClientTrading.h"
#include "support/ScopedDebugLog.h"
#include "support/TestFrameServer.h"
#include "support/TestProcess.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace zepora;
using namespace zepora::net;
using core::Bytes;
using test::waitFor;

namespace {

// Builds a body the way the link lays it out: a 4-byte little-endian tag, a 2-byte command, then
// the payload. The header is therefore 6 bytes, which is why answerers use substr(6).
Bytes body(std::uint32_t tag, std::int16_t command, std::string_view payload)
{
    Bytes b;
    core::putLE32(b, std::int32_t(tag));
    core::putLE16(b, command);
    b.append(payload);
    return b;
}

// Reads the first four bytes as the tag, so b must hold at least four bytes.
std::uint32_t tagOf(const Bytes& b) { return std::uint32_t(core::getLE32(b.data())); }

// One OnPushData call. The defaulted == lets whole vectors of pushes be compared.
struct Push {
    std::int16_t command;
    Bytes payload;
    bool operator==(const Push&) const = default;
};

class TradingLink : public ::testing::Test {
protected:
    // An ASSERT failing in SetUp ends the test before its body runs.
    void SetUp() override
    {
        server.setAnswerer(test::TestFrameServer::echo());
        ASSERT_TRUE(server.listen());
        link.RemoteHost = "127.0.0.1";
        link.RemotePort = server.port();
        link.Compress = true;
        link.OnPushData = [this](TIPClientTrading&, std::int16_t command, const char* d, int n) {
            pushes.push_back({command, Bytes(d, std::size_t(n))});
        };
    }

    bool request(std::int16_t command, std::string_view payload, Bytes* answer = nullptr,
                 std::int16_t* answerCommand = nullptr)
    {
        // Starting len at -1 and cmd at 77 lets the failure check prove that SendRequest wrote 0
        // to both rather than leaving them alone.
        int len = -1;
        const char* data = nullptr;
        std::int16_t cmd = 77;
        const bool ok = link.SendRequest(command, payload.data(), int(payload.size()), len, data, cmd);
        if (!ok) {
            EXPECT_EQ(len, 0);
            EXPECT_EQ(cmd, 0);
        }
        if (answer)
            *answer = ok ? Bytes(data, std::size_t(len)) : Bytes();
        if (answerCommand)
            *answerCommand = cmd;
        return ok;
    }

    // Linear search over the slots; an unknown tag, including 0, gives -1 because slot tags are
    // distinct and non-zero.
    int slotOf(std::uint32_t tag) const
    {
        for (int i = 0; i < TIPClientTrading::kSlotCount; ++i)
            if (link.slotTag(i) == tag)
                return i;
        return -1;
    }

    // Declared before link, so link is destroyed first and closes its connection while the server
    // still exists.
    test::TestFrameServer server{true};
    TIPClientTrading link;
    std::vector<Push> pushes;
};

} // namespace

TEST_F(TradingLink, slotTagsAreDistinctAndNonZero)
{
    std::map<std::uint32_t, int> seen;
    for (int i = 0; i < TIPClientTrading::kSlotCount; ++i) {
        // Tag 0 marks PostRequest bodies and pushes, so no slot may use it.
        EXPECT_NE(link.slotTag(i), 0u);
        EXPECT_TRUE(seen.emplace(link.slotTag(i), i).second) << i;
    }
    EXPECT_EQ(link.cursor(), 0);
    EXPECT_EQ(link.RequestTimeout, 5000);
}

// Connects on demand; the request goes out as tag, command, payload; slots are taken 1, 2, ... 99, 0, 1.
TEST_F(TradingLink, requestConnectsAndTakesSlotsInTurn)
{
    Bytes answer;
    std::int16_t command = 0;
    ASSERT_TRUE(request(306, "login", &answer, &command));
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(answer, "login");
    EXPECT_EQ(command, 306);
    ASSERT_EQ(server.bodies().size(), 1u);
    // The first request takes slot 1, not 0: the cursor starts at 0 and a request takes the slot
    // after it.
    EXPECT_EQ(server.bodies()[0], body(link.slotTag(1), 306, "login"));

    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(request(1, std::to_string(i)));
    std::vector<int> order;
    for (const Bytes& b : server.bodies())
        order.push_back(slotOf(tagOf(b)));
    ASSERT_EQ(order.size(), 101u);
    // Each request finishes before the next, so all slots are free again. The cursor walks 1 to 99
    // (order[98] is 99), wraps to 0 at order[99] and then to 1.
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(order[std::size_t(i)], i + 1);
    EXPECT_EQ(order[99], 0);
    EXPECT_EQ(order[100], 1);
    EXPECT_TRUE(pushes.empty());
}

// The owner signs in from OnConnected, which comes once per connection, with the link ready to send.
TEST_F(TradingLink, connectedHandlerMaySendAtOnce)
{
    int connected = 0;
    bool signedIn = false;
    link.OnConnected = [&](TIPClientBase&, const std::string&, int) {
        ++connected;
        // Sending from OnConnected succeeds, so the link is fully connected when the handler runs
        // inside SetConnected.
        signedIn = request(306, "login");
    };
    link.SetConnected(true);
    EXPECT_TRUE(signedIn);
    EXPECT_EQ(connected, 1);
    // SetConnected(true) on a link that is already up does not fire OnConnected again.
    link.SetConnected(true);
    EXPECT_EQ(connected, 1);
}

TEST_F(TradingLink, postSendsTagZeroWithoutWaiting)
{
    // An empty answerer means nothing is echoed, so PostRequest must return without waiting.
    server.setAnswerer({});
    ASSERT_TRUE(link.PostRequest(5301, "order", 5));
    ASSERT_TRUE(waitFor([&] { return server.bodies().size() == 1; }));
    EXPECT_EQ(server.bodies()[0], body(0, 5301, "order"));
    // PostRequest takes no slot, so the cursor stays at 0.
    EXPECT_EQ(link.cursor(), 0);
}

// Tag 0 and foreign tags never wake the request: they are pushes. Both come in the same write as the answer.
TEST_F(TradingLink, pushesAndForeignTagsGoToPushHandler)
{
    server.setAnswerer([](const Bytes& b) {
        const Bytes payload = b.substr(6);
        // The two pushes are written ahead of the answer, so they must be delivered before the
        // waiting request wakes.
        return std::vector<Bytes>{body(0, 5105, "push"), body(0xDEADBEEFu, 777, "foreign"),
                                  body(tagOf(b), 402, "answer:" + payload)};
    });
    Bytes answer;
    std::int16_t command = 0;
    ASSERT_TRUE(request(401, "q", &answer, &command));
    EXPECT_EQ(answer, "answer:q");
    EXPECT_EQ(command, 402);
    // Pushes keep their arrival order, and the foreign tag is delivered with its own command.
    EXPECT_EQ(pushes, (std::vector<Push>{{5105, "push"}, {777, "foreign"}}));
}

// A push handler may itself send a request and wait: its answer arrives inside that wait.
TEST_F(TradingLink, pushHandlerMayWaitForAnAnswer)
{
    server.setAnswerer([](const Bytes& b) {
        // Reads the command at byte offset 4, just after the tag. Command 1 gets only a push;
        // anything else is echoed.
        if (core::getLE16(b.data() + 4) == 1)
            return std::vector<Bytes>{body(0, 100, "notice")};
        return std::vector<Bytes>{b};
    });
    Bytes inner;
    bool innerOk = false;
    link.OnPushData = [&](TIPClientTrading&, std::int16_t command, const char*, int) {
        if (command == 100)
            innerOk = request(2, "inner", &inner);
    };
    ASSERT_TRUE(link.PostRequest(1, "go", 2));
    ASSERT_TRUE(waitFor([&] { return innerOk; }));
    EXPECT_EQ(inner, "inner");
}

TEST_F(TradingLink, tagZeroAloneLetsTheRequestTimeOut)
{
    link.RequestTimeout = 100;
    // The echo comes back with tag 0, so it becomes a push and the request can only end by its 100
    // ms timeout.
    server.setAnswerer([](const Bytes& b) { return std::vector<Bytes>{body(0, 5, b.substr(6))}; });
    EXPECT_FALSE(request(5, "x"));
    ASSERT_TRUE(waitFor([&] { return !pushes.empty(); }));
    EXPECT_EQ(pushes[0], (Push{5, "x"}));
    // The timed-out request gives its slot back.
    EXPECT_FALSE(link.slotInUse(1));
}

TEST_F(TradingLink, lateAnswerArrivesAsPush)
{
    link.RequestTimeout = 100;
    server.setHold([](const Bytes&) { return true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(request(310, "slow"));
    // 95 leaves some leeway below the 100 ms timeout for timer rounding.
    EXPECT_GE(clock.elapsed(), 95);
    EXPECT_TRUE(pushes.empty());
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !pushes.empty(); }));
    // Once released, the echo carries the freed slot's tag; with nobody waiting on it, it arrives
    // as a push.
    EXPECT_EQ(pushes, (std::vector<Push>{{310, "slow"}}));
}

TEST_F(TradingLink, dropDuringWaitEndsRequestEarly)
{
    link.RequestTimeout = 20000;
    server.setHold([](const Bytes&) { return true; });
    link.SetConnected(true);
    // The single-shot timer fires inside the request's wait, once the server holds the body, and
    // drops the connection.
    QTimer::singleShot(0, &server, [this] {
        waitFor([this] { return server.heldCount() == 1; });
        server.dropConnections();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(request(310, "x"));
    // Well under the 20000 timeout: a drop ends the wait straight away.
    EXPECT_LT(clock.elapsed(), 5000);
}

// A quit ordered while a request waits (the server's session end, the window's exit) makes every local
// loop return at once; the wait must end then instead of spinning until its deadline, and a wait that
// starts while the quit is pending must not start at all.
TEST_F(TradingLink, quittingEndsAWaitingRequestAtOnce)
{
    link.RequestTimeout = 5000;
    link.SetConnected(true);
    // The answer would come after three seconds.
    server.setHold([this](const Bytes&) {
        // The 3000 ms release is far beyond the quit at 100 ms, so only the quit can end the first
        // wait early.
        QTimer::singleShot(3000, &server, [this] { server.releaseHeld(); });
        return true;
    });
    QElapsedTimer clock;
    qint64 quitAt = -1, firstEnded = -1, secondEnded = -1;
    bool first = true, second = true;
    // Starts the requests from inside exec, so the quit below is ordered while the first request
    // is waiting in its own loop.
    QTimer::singleShot(0, &server, [&] {
        QTimer::singleShot(100, &server, [&] {
            quitAt = clock.elapsed();
            QCoreApplication::quit();
        });
        clock.start();
        first = request(310, "slow");
        firstEnded = clock.elapsed();
        second = request(311, "after the quit");
        secondEnded = clock.elapsed();
    });
    // Returns when quit is called; both requests have finished by then.
    QCoreApplication::exec();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    ASSERT_GE(quitAt, 0);
    // Both requests must end within 200 ms of the quit, against 3000 for the answer and 5000 for
    // the timeout.
    EXPECT_LT(firstEnded - quitAt, 200);
    EXPECT_LT(secondEnded - quitAt, 200);
}

// 99 nested requests wait (slots 1 to 99); the next takes slot 0 and is answered; then the only
// free slot is the cursor's, so the one after finds none. The waits then end in any order.
TEST_F(TradingLink, poolExhaustedWhenOnlyTheCursorSlotIsFree)
{
    test::ScopedDebugLog log;
    const std::uint32_t slot0 = link.slotTag(0);
    // Holds every body except those tagged with slot 0, so only the slot-0 request is answered
    // before releaseHeld.
    server.setHold([slot0](const Bytes& b) { return tagOf(b) != slot0; });
    link.SetConnected(true);
    ASSERT_TRUE(link.IsConnected());
    std::map<int, Bytes> answers;
    bool overflowResult = true;
    int overflowCursor = -1;
    // Each level schedules the next and then blocks in its own request. The timer fires inside
    // that wait, so depths 1 to 99 hold slots 1 to 99 in nested loops, and depth 99's timer runs
    // the two extra requests.
    std::function<void(int)> nest = [&](int depth) {
        QTimer::singleShot(0, &link, [&, depth] {
            if (depth < 99) {
                nest(depth + 1);
            } else {
                EXPECT_TRUE(request(2, "slot0"));
                overflowCursor = link.cursor();
                overflowResult = request(3, "none");
                // Releasing lets all 99 nested waits receive their answers while still nested.
                server.releaseHeld();
            }
        });
        Bytes answer;
        if (request(2, std::to_string(depth), &answer))
            answers[depth] = answer;
    };
    nest(1);
    EXPECT_EQ(overflowCursor, 0);
    EXPECT_FALSE(overflowResult);
    EXPECT_TRUE(log.contains(";!!! Error TIPClientTrading Message pool to small\r\n"));
    ASSERT_EQ(answers.size(), 99u);
    for (const auto& [depth, answer] : answers)
        EXPECT_EQ(answer, std::to_string(depth));
    // No pushes: every held answer found its waiter, even though the waits finish out of order.
    EXPECT_TRUE(pushes.empty());
    for (int i = 0; i < TIPClientTrading::kSlotCount; ++i)
        EXPECT_FALSE(link.slotInUse(i)) << i;
}

TEST_F(TradingLink, probeTimesTheEchoAndRestoresTheLink)
{
    // A different target is set first, to check that ProbeServer restores it afterwards.
    link.RemoteHost = "keep.example";
    link.RemotePort = 4791;
    std::uint32_t elapsed = 12345;
    ASSERT_TRUE(link.ProbeServer("127.0.0.1", server.port(), elapsed));
    EXPECT_LT(elapsed, 1000u);
    ASSERT_EQ(server.bodies().size(), 1u);
    const Bytes& probe = server.bodies()[0];
    // The probe is the 6-byte header plus 1024 zero bytes, with command -1.
    EXPECT_EQ(probe.size(), 6u + 1024u);
    EXPECT_EQ(core::getLE16(probe.data() + 4), -1);
    EXPECT_EQ(probe.substr(6), Bytes(1024, '\0'));
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(link.RemoteHost, "keep.example");
    EXPECT_EQ(link.RemotePort, 4791);
    // After a probe, timeout() reads 1 rather than the default 60.
    EXPECT_EQ(link.timeout(), 1);
}

TEST_F(TradingLink, probeFailsWithoutAddressRefusalOrEcho)
{
    std::uint32_t elapsed = 7;
    // An empty host or port 0 fails without connecting and leaves elapsed unchanged.
    EXPECT_FALSE(link.ProbeServer("", server.port(), elapsed));
    EXPECT_FALSE(link.ProbeServer("127.0.0.1", 0, elapsed));
    EXPECT_EQ(elapsed, 7u);
    waitFor([] { return false; }, 20);
    EXPECT_EQ(server.connectionCount(), 0);

    QElapsedTimer clock;
    clock.start();
    // A refused probe fails quickly and also leaves elapsed unchanged.
    EXPECT_FALSE(link.ProbeServer("127.0.0.1", test::FreeTcpPort(), elapsed));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(elapsed, 7u);

    // Answered with another command: false. Not answered: false after about RequestTimeout.
    server.setAnswerer([](const Bytes& b) { return std::vector<Bytes>{body(tagOf(b), 1, "")}; });
    EXPECT_FALSE(link.ProbeServer("127.0.0.1", server.port(), elapsed));
    link.RequestTimeout = 150;
    server.setAnswerer({});
    clock.restart();
    EXPECT_FALSE(link.ProbeServer("127.0.0.1", server.port(), elapsed));
    EXPECT_GE(clock.elapsed(), 140);
    // On a timeout, elapsed is still set to the time waited, at least 140 for a 150 timeout.
    EXPECT_GE(elapsed, 140u);
    EXPECT_FALSE(link.IsConnected());
}
