/*
 * Signs in through the application controller against loopback dealers listed in a distribution
 * file. It checks which server and which line (host A or B of a server) are chosen, when lines are
 * probed, and when the chosen line is kept. Dealers echo probe bodies, command -1, and answer
 * login command 306 with 103, or with 102 and a code. Both the trading timeout and the probe
 * timeout are 500 ms, so a silent host fails fast.
 */
#include "core/Gbk.h"
#include "core/Paths.h"
#include "session/TAppDM.h"
#include "support/TestFrameServer.h"
#include "support/WaitFor.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace zepora;
using namespace zepora::session;
using core::Bytes;

namespace {

std::int16_t commandOf(const Bytes& body) { return core::getLE16(body.data() + 4); }

// A trading server for sign-in tests: echoes probes, answers logins with a fixed result.
struct Dealer {
    test::TestFrameServer server;
    // With 0, logins get answer 103; any other value goes out as a 4-byte code after answer 102.
    std::int32_t loginCode = 0; // 0: signed in
    int probes = 0, logins = 0;

    // Passing false lets a test bind the server to a chosen address with listenOn.
    explicit Dealer(bool listen = true)
    {
        if (listen) server.listen();
        server.setAnswerer([this](const Bytes& body) -> std::vector<Bytes> {
            const auto cmd = commandOf(body);
            Bytes out = body.substr(0, 4);
            // Probes are echoed unchanged and counted.
            if (cmd == -1) {
                ++probes;
                return {body};
            }
            if (cmd == 306) {
                ++logins;
                if (loginCode == 0) {
                    core::putLE16(out, 103);
                } else {
                    core::putLE16(out, 102);
                    core::putLE32(out, loginCode);
                }
                return {out};
            }
            return {};
        });
    }
    int port() const { return server.port(); }
};

class SignIn : public ::testing::Test {
protected:
    // Server k of the distribution: line-A host, line-B host, port.
    void setServer(int k, const std::string& a, const std::string& b, int port)
    {
        auto& d = dist;
        // Any k outside 1 to 4 fills server 5; trade and tick ports are set alike.
        switch (k) {
        case 1: d.TradeHost = a; d.TradeHostB = b; d.TradePort = port; d.TickPort = port; break;
        case 2: d.TradeHost2 = a; d.TradeHost2B = b; d.TradePort2 = port; d.TickPort2 = port; break;
        case 3: d.TradeHost3 = a; d.TradeHost3B = b; d.TradePort3 = port; d.TickPort3 = port; break;
        case 4: d.TradeHost4 = a; d.TradeHost4B = b; d.TradePort4 = port; d.TickPort4 = port; break;
        default: d.TradeHost5 = a; d.TradeHost5B = b; d.TradePort5 = port; d.TickPort5 = port; break;
        }
    }

    // Saves the distribution as Distribution.dst in the temp dir, which serves as both app and
    // data dir, then shortens both timeouts.
    std::unique_ptr<TAppDM> makeController()
    {
        std::string error;
        EXPECT_TRUE(dist.SaveToFile(core::JoinPath({dir.path().toStdString(), "Distribution.dst"}), error));
        TAppDM::Options o;
        o.appDir = dir.path().toStdString();
        o.dataDir = dir.path().toStdString();
        auto dm = std::make_unique<TAppDM>(o);
        dm->Trading->Timeout = 500;
        dm->ProbeTimeoutMs = 500;
        return dm;
    }

    QTemporaryDir dir;
    model::TSoftDistribution dist;
};

} // namespace

TEST_F(SignIn, equalHostsUseLineOneWithoutProbing)
{
    Dealer d;
    setServer(1, "127.0.0.1", "127.0.0.1", d.port());
    auto dm = makeController();
    std::string msg;
    int server = 0, line = 0;
    ASSERT_TRUE(dm->SignIn("DEMO1", "demo1", msg, server, line, 0)) << core::GbkToUtf8(msg);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(server, 1);
    EXPECT_EQ(d.probes, 0);
    EXPECT_EQ(dm->Customer->bOnline, 1);
    EXPECT_EQ(dm->Customer->password, "93efb47101ffbd1f"); // md5sum of "DEMO1", first 16 digits
}

TEST_F(SignIn, theAnsweringLineIsChosenAndReusedByTheNextSignIn)
{
    Dealer d;
    // Nothing listens on 127.0.0.3 (the dealer is bound to 127.0.0.1), so only line B answers.
    setServer(1, "127.0.0.3", "127.0.0.1", d.port());
    auto dm = makeController();
    std::string msg;
    int server = 0, line = 0;
    ASSERT_TRUE(dm->SignIn("DEMO1", "demo1", msg, server, line, 0)) << core::GbkToUtf8(msg);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(dm->AutoLine, 2);
    const int probes = d.probes;
    EXPECT_EQ(probes, 1);
    line = 0;
    ASSERT_TRUE(dm->SignIn("DEMO1", "demo1", msg, server, line, 0));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(d.probes, probes);
}

// With last argument 0, a refusal from server 1 ends sign-in with that code's text, and server 2
// is never tried.
TEST_F(SignIn, practiceAccountsStayOnServerOne)
{
    Dealer one, two;
    one.loginCode = 20003;
    setServer(1, "127.0.0.1", "127.0.0.1", one.port());
    setServer(2, "127.0.0.1", "127.0.0.1", two.port());
    auto dm = makeController();
    std::string msg;
    int server = 0, line = 0;
    EXPECT_FALSE(dm->SignIn("DEMO1", "demo1", msg, server, line, 0));
    EXPECT_EQ(two.logins, 0);
    EXPECT_EQ(msg, dm->Trading->MessageFor(20003, ""));
}

// With last argument 1, server 1 is not tried. A refusal of 20003 from server 2 moves on to server
// 3, while 20005 stops there with its text.
TEST_F(SignIn, liveAccountsMoveOnOnlyWhenTheAccountIsUnknownOrNobodyAnswers)
{
    for (const auto& [code, expectThird] : {std::pair{20003, true}, std::pair{20005, false}}) {
        Dealer one, two, three;
        two.loginCode = code;
        setServer(1, "127.0.0.1", "127.0.0.1", one.port());
        setServer(2, "127.0.0.1", "127.0.0.1", two.port());
        setServer(3, "127.0.0.1", "127.0.0.1", three.port());
        auto dm = makeController();
        std::string msg;
        int server = 0, line = 0;
        EXPECT_EQ(dm->SignIn("L1", "pw", msg, server, line, 1), expectThird) << code;
        EXPECT_EQ(one.logins, 0);
        EXPECT_EQ(two.logins, 1);
        EXPECT_EQ(three.logins, expectThird ? 1 : 0);
        if (expectThird) EXPECT_EQ(server, 3);
        else EXPECT_EQ(msg, core::Utf8ToGbk("密码错误,登录失败"));
    }
}

TEST_F(SignIn, theFasterOfTwoAnsweringLinesWins)
{
    // Two dealers on one port stand for the two lines; line A holds its probe answers back a while.
    for (const bool aIsSlow : {true, false}) {
        Dealer lineA(false), lineB(false);
        // Both dealers share one port on different loopback addresses, as the A and B hosts of
        // server 1.
        ASSERT_TRUE(lineA.server.listenOn("127.0.0.2", 0));
        ASSERT_TRUE(lineB.server.listenOn("127.0.0.3", lineA.server.port()));
        Dealer& slow = aIsSlow ? lineA : lineB;
        // Each probe answer of the slow line goes out 400 ms after its request arrived.
        slow.server.setHold([&slow](const Bytes& body) {
            if (commandOf(body) != -1) return false;
            // The single-shot timer delays the slow line's echo by 400 ms, within the 1000 ms
            // probe timeout, so both lines answer and only speed decides.
            QTimer::singleShot(400, &slow.server, [&slow] { slow.server.releaseHeld(); });
            return true;
        });
        setServer(1, "127.0.0.2", "127.0.0.3", lineA.server.port());
        auto dm = makeController();
        dm->ProbeTimeoutMs = 1000;
        int line = 0;
        ASSERT_TRUE(dm->ProbeLines("127.0.0.2", "127.0.0.3", line, lineA.server.port()));
        EXPECT_EQ(line, aIsSlow ? 2 : 1);
    }
}

// With no second server, a live account's line is found by probing on each sign-in, and AutoLine
// stays 0.
TEST_F(SignIn, liveAccountWithoutSecondServerFindsItsLineBySearchEachTime)
{
    Dealer d;
    setServer(1, "127.0.0.3", "127.0.0.1", d.port()); // only line B answers; no server 2
    auto dm = makeController();
    std::string msg;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        int server = 0, line = 0;
        ASSERT_TRUE(dm->SignIn("L1", "pw", msg, server, line, 1)) << core::GbkToUtf8(msg);
        EXPECT_EQ(server, 1);
        EXPECT_EQ(line, 2);
        EXPECT_EQ(dm->AutoLine, 0);
        EXPECT_EQ(d.probes, attempt); // the search probes again: its line is not kept for the run
    }
}
