/*
 * Sends one request and its echo through real proxy programs on loopback, for an HTTP tunnel,
 * SOCKS4 and SOCKS5. The ProxyLink fixture starts an echo server and a temporary directory.
 * startProxy picks a free port, fills the proxy's config template with it and launches the
 * program, returning an empty string on success or the reason it failed, which goes to
 * ZEPORA_REQUIRE. expectExchange checks that the answer and the body the server saw match. Further
 * tests check that wrong credentials or a refused target end the connect within three seconds and
 * that passwords stay out of the log.
 */
#include "net/TIPClientTrading.h"
#include "support/Requirements.h"
#include "support/ScopedDebugLog.h"
#include "support/TestFrameServer.h"
#include "support/TestProcess.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zepora;
using namespace zepora::net;
using core::Bytes;

// The same request and answer through each proxy kind, against real proxy servers on loopback.
namespace {

// Built from ZEPORA_NET_TEST_DIR; each template is that directory plus the config name plus ".in".
const QString kTemplates = QStringLiteral(ZEPORA_NET_TEST_DIR "/proxy/");

class ProxyLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.setAnswerer(test::TestFrameServer::echo());
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(dir.isValid());
        link.RemoteHost = "127.0.0.1";
        link.RemotePort = server.port();
        link.Compress = true;
        link.RequestTimeout = 5000;
    }

    // Starts the proxy from its template; the reason when it could not.
    std::string startProxy(const std::string& binary, const QString& templateName, QStringList args,
                           QMap<QString, QString> values)
    {
        const std::string program = test::FindProgram(binary);
        if (program.empty())
            return binary + " is not installed (scripts/setup-deps installs it)";
        // The port is chosen before the template is filled, so the config's PORT value and the
        // port given to proxy.start are the same.
        port = test::FreeTcpPort();
        values["PORT"] = QString::number(port);
        const QString conf = dir.filePath(templateName);
        if (!test::FillTemplate(kTemplates + templateName + ".in", conf, values))
            return "cannot write " + conf.toStdString();
        // Every "@CONF@" argument becomes the path of the filled config.
        args.replaceInStrings("@CONF@", conf);
        if (!proxy.start(QString::fromStdString(program), args, port))
            return binary + " did not start: " + proxy.output().toStdString();
        return {};
    }

    void expectExchange()
    {
        int len = 0;
        const char* data = nullptr;
        std::int16_t command = 0;
        // The log contents are printed on failure to show where the connect went wrong.
        ASSERT_TRUE(link.SendRequest(310, "through", 7, len, data, command)) << log.contents();
        EXPECT_EQ(command, 310);
        EXPECT_EQ(Bytes(data, std::size_t(len)), "through");
        ASSERT_EQ(server.bodies().size(), 1u);
        // Compared from the fifth byte on, because the first four are the slot tag, which depends
        // on the slot taken.
        EXPECT_EQ(server.bodies()[0].substr(4), Bytes("\x36\x01through", 9));
    }

    test::ScopedDebugLog log;
    test::TestFrameServer server{true};
    QTemporaryDir dir;
    test::TestProcess proxy;
    // Stays 0 until startProxy picks a free port.
    quint16 port = 0;
    TIPClientTrading link;
};

} // namespace

TEST_F(ProxyLink, httpTunnelWithLogin)
{
    const std::string why = startProxy("tinyproxy", "tinyproxy.conf", {"-d", "-c", "@CONF@"},
                                       {{"USER", "zepuser"}, {"PASSWORD", "tunnel-Secret-1"}});
    ZEPORA_REQUIRE(why.empty(), why);
    link.FirewallType = TIPClientBase::FirewallHttp;
    link.FirewallHost = "127.0.0.1";
    link.FirewallPort = port;
    link.FirewallUser = "zepuser";
    link.FirewallPassword = "tunnel-Secret-1";
    expectExchange();

    // A wrong password ends the connect wait as soon as the proxy says no, and stays out of the log.
    TIPClientTrading other;
    other.RemoteHost = "127.0.0.1";
    other.RemotePort = server.port();
    other.FirewallType = TIPClientBase::FirewallHttp;
    other.FirewallHost = "127.0.0.1";
    other.FirewallPort = port;
    other.FirewallUser = "zepuser";
    other.FirewallPassword = "wrong-Secret-2";
    QElapsedTimer clock;
    clock.start();
    // A wrong password makes the connect fail within 3 seconds, below the 5000 connect wait,
    // because the proxy's refusal ends the wait.
    other.SetConnected(true);
    EXPECT_FALSE(other.IsConnected());
    EXPECT_LT(clock.elapsed(), 3000);
    // Searches for text both passwords share, so neither password can have reached the log.
    EXPECT_FALSE(log.contains("Secret"));
}

TEST_F(ProxyLink, socks4)
{
    ZEPORA_REQUIRE(test::IsRoot(), "the SOCKS4 test runs danted, which needs root");
    const std::string why = startProxy("danted", "danted-socks4.conf", {"-f", "@CONF@", "-N", "1"}, {});
    ZEPORA_REQUIRE(why.empty(), why);
    link.FirewallType = TIPClientBase::FirewallSocks4;
    link.FirewallHost = "127.0.0.1";
    link.FirewallPort = port;
    link.FirewallUser = "zepora";
    expectExchange();

    // By name: the server's address is looked up before the proxy is asked.
    link.SetConnected(false);
    link.RemoteHost = "localhost";
    link.SetConnected(true);
    EXPECT_TRUE(link.IsConnected()) << log.contents();
}

TEST_F(ProxyLink, socks4RefusalEndsWaitAtOnce)
{
    ZEPORA_REQUIRE(test::IsRoot(), "the SOCKS4 test runs danted, which needs root");
    const std::string why = startProxy("danted", "danted-socks4.conf", {"-f", "@CONF@", "-N", "1"}, {});
    ZEPORA_REQUIRE(why.empty(), why);
    link.FirewallType = TIPClientBase::FirewallSocks4;
    link.FirewallHost = "127.0.0.1";
    link.FirewallPort = port;
    // The proxy is listening but the target port is not, so the refusal comes from the proxy and
    // is logged with code 10061 and the proxy's message.
    link.RemotePort = test::FreeTcpPort(); // the proxy cannot reach it
    QElapsedTimer clock;
    clock.start();
    link.SetConnected(true);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(log.contains("!!Error: 10061SOCKS4 proxy refused the connection")) << log.contents();
}

TEST_F(ProxyLink, socks5WithUserAndPassword)
{
    ZEPORA_REQUIRE(test::IsRoot(), "the SOCKS5 test creates a system user for danted, which needs root");
    // The user lives only as long as this scope, so the proxy can check the password against it
    // only during this test.
    test::ScopedSystemUser user;
    ZEPORA_REQUIRE(user.ok(), "cannot create a test user: " + user.error());
    const std::string why = startProxy("danted", "danted-socks5.conf", {"-f", "@CONF@", "-N", "1"}, {});
    ZEPORA_REQUIRE(why.empty(), why);
    link.FirewallType = TIPClientBase::FirewallSocks5;
    link.FirewallHost = "127.0.0.1";
    link.FirewallPort = port;
    link.FirewallUser = user.name();
    link.FirewallPassword = user.password();
    expectExchange();

    TIPClientTrading other;
    other.RemoteHost = "127.0.0.1";
    other.RemotePort = server.port();
    other.FirewallType = TIPClientBase::FirewallSocks5;
    other.FirewallHost = "127.0.0.1";
    other.FirewallPort = port;
    other.FirewallUser = user.name();
    other.FirewallPassword = "not-" + user.password();
    QElapsedTimer clock;
    clock.start();
    other.SetConnected(true);
    EXPECT_FALSE(other.IsConnected());
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(log.contains(user.password()));
}
