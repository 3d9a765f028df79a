#include "support/Requirements.h"
#include "support/TestProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zepora;

namespace {

struct CliRun {
    int code = -1;
    std::vector<QJsonObject> lines;
    QString err;
};

// One dealer for the whole suite, on free ports, with a fresh in-memory store.
class Cli : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tradePort = test::FreeTcpPort();
        tickPort = test::FreeTcpPort();
        dealer = new test::TestProcess;
        ASSERT_TRUE(dealer->start(ZEPORA_DEALER,
                                  {"--trade-port", QString::number(tradePort), "--tick-port", QString::number(tickPort),
                                   "--news-port", "0", "--db", ":memory:", "--seed", "7"},
                                  tradePort))
            << dealer->output().toStdString();
        ASSERT_TRUE(test::WaitForPort(tickPort, 5000));
    }
    static void TearDownTestSuite()
    {
        delete dealer;
        dealer = nullptr;
    }

    static CliRun cli(QStringList args, const QString& user = "DEMO2", const QString& password = "demo2",
                   QStringList global = {})
    {
        QStringList all = {"--trade-port", QString::number(tradePort), "--tick-port", QString::number(tickPort),
                           "--timeout-ms", "5000"};
        all += global;
        if (!user.isEmpty()) all += {"--user", user, "--password", password};
        all += args;
        QProcess p;
        p.start(ZEPORA_CLI, all);
        CliRun r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            r.err = "did not finish";
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.err = QString::fromUtf8(p.readAllStandardError());
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty()) continue;
            QJsonParseError e;
            const auto doc = QJsonDocument::fromJson(line, &e);
            EXPECT_EQ(e.error, QJsonParseError::NoError) << line.toStdString();
            r.lines.push_back(doc.object());
        }
        return r;
    }

    static inline test::TestProcess* dealer = nullptr;
    static inline quint16 tradePort = 0, tickPort = 0;
};

} // namespace

TEST_F(Cli, queriesPrintRecordsAsJsonLines)
{
    CliRun account = cli({"account"});
    ASSERT_EQ(account.code, 0) << account.err.toStdString();
    ASSERT_EQ(account.lines.size(), 1u);
    EXPECT_EQ(account.lines[0]["CustId"].toString(), "DEMO2");
    EXPECT_TRUE(account.lines[0]["dtLogout"].isNull());
    EXPECT_TRUE(account.lines[0]["dtLogin"].toString().contains('T'));

    CliRun products = cli({"products"});
    ASSERT_EQ(products.code, 0);
    ASSERT_GE(products.lines.size(), 4u);
    bool chinese = false;
    for (const auto& p : products.lines) chinese = chinese || p["sName"].toString() == QStringLiteral("黄金");
    EXPECT_TRUE(chinese);

    CliRun wrong = cli({"account"}, "DEMO2", "nope");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("密码错误,登录失败"))) << wrong.err.toStdString();

    EXPECT_EQ(cli({"frobnicate"}).code, 2);
    EXPECT_EQ(cli({"history", "2026-13-01", "2026-12-31"}).code, 2);
}

TEST_F(Cli, tradeRoundTrip)
{
    CliRun buy = cli({"buy", "XAUUSD", "1"}, "DEMO3", "demo3");
    ASSERT_EQ(buy.code, 0) << buy.err.toStdString();
    ASSERT_EQ(buy.lines.size(), 1u);
    EXPECT_EQ(buy.lines[0]["status"].toInt(), 5001);
    const QString bill = buy.lines[0]["bill"].toString();
    ASSERT_FALSE(bill.isEmpty());

    CliRun positions = cli({"positions"}, "DEMO3", "demo3");
    ASSERT_EQ(positions.code, 0);
    bool listed = false;
    for (const auto& p : positions.lines) listed = listed || p["BillId"].toString() == bill;
    EXPECT_TRUE(listed);

    CliRun modify = cli({"modify", bill, "--stop", "100"}, "DEMO3", "demo3");
    EXPECT_EQ(modify.code, 0) << modify.err.toStdString();

    CliRun close = cli({"close", bill}, "DEMO3", "demo3");
    ASSERT_EQ(close.code, 0) << close.err.toStdString();
    EXPECT_EQ(close.lines.at(0)["status"].toInt(), 5001);

    CliRun pending = cli({"buy", "XAUUSD", "1", "--at", "100"}, "DEMO3", "demo3");
    ASSERT_EQ(pending.code, 0) << pending.err.toStdString();
    const QString order = pending.lines.at(0)["bill"].toString();
    CliRun cancel = cli({"cancel", order}, "DEMO3", "demo3");
    EXPECT_EQ(cancel.code, 0) << cancel.err.toStdString();

    CliRun tooBig = cli({"buy", "XAUUSD", "100000"}, "DEMO3", "demo3");
    EXPECT_EQ(tooBig.code, 1);
    ASSERT_EQ(tooBig.lines.size(), 1u);
    EXPECT_NE(tooBig.lines[0]["status"].toInt(), 5001);
    EXPECT_FALSE(tooBig.lines[0]["message"].toString().isEmpty());
}

TEST_F(Cli, passwordChangeAndRegistration)
{
    CliRun reg = cli({"register", "--name", QStringLiteral("测试"), "--id-card", "110101199001011234", "--area", "BJ",
                   "--phone", "010-1234567", "--mobile", "13800000000", "--email", "a@b.c", "--address", "X"},
                  "");
    ASSERT_EQ(reg.code, 0) << reg.err.toStdString();
    const QString id = reg.lines.at(0)["CustId"].toString();
    ASSERT_FALSE(id.isEmpty());

    CliRun change = cli({"passwd", "n3w-pass"}, id, id.toLower());
    ASSERT_EQ(change.code, 0) << change.err.toStdString();
    EXPECT_TRUE(change.lines.at(0)["ok"].toBool());
    EXPECT_EQ(cli({"account"}, id, "n3w-pass").code, 0);
    EXPECT_EQ(cli({"account"}, id, id.toLower()).code, 1);
}

TEST_F(Cli, quotesAndBars)
{
    CliRun quotes = cli({"quotes", "--count", "3"});
    ASSERT_EQ(quotes.code, 0) << quotes.err.toStdString();
    ASSERT_EQ(quotes.lines.size(), 3u);
    EXPECT_GT(quotes.lines[0]["Bid"].toDouble(), 0);
    EXPECT_TRUE(quotes.lines[0]["Time"].isDouble());

    CliRun bars = cli({"bars", "XAUUSD", "60", "--count", "5"});
    ASSERT_EQ(bars.code, 0) << bars.err.toStdString();
    ASSERT_EQ(bars.lines.size(), 5u);
    EXPECT_LT(bars.lines[0]["Time"].toDouble(), bars.lines[4]["Time"].toDouble());
}

namespace {

// Starts a proxy from the network tests' templates; the reason when it could not.
std::string startProxy(test::TestProcess& proxy, QTemporaryDir& dir, const std::string& binary,
                       const QString& templateName, QStringList args, QMap<QString, QString> values, quint16& port)
{
    const std::string program = test::FindProgram(binary);
    if (program.empty()) return binary + " is not installed (scripts/setup-deps installs it)";
    port = test::FreeTcpPort();
    values["PORT"] = QString::number(port);
    const QString conf = dir.filePath(templateName);
    if (!test::FillTemplate(QString(ZEPORA_PROXY_TEMPLATES "/") + templateName + ".in", conf, values))
        return "cannot write " + conf.toStdString();
    args.replaceInStrings("@CONF@", conf);
    if (!proxy.start(QString::fromStdString(program), args, port))
        return binary + " did not start: " + proxy.output().toStdString();
    return {};
}

} // namespace

TEST_F(Cli, worksThroughEachProxyKind)
{
    ZEPORA_REQUIRE(test::IsRoot(), "the SOCKS proxies run danted, which needs root");
    test::ScopedSystemUser user;
    ZEPORA_REQUIRE(user.ok(), "cannot create a test user: " + user.error());
    QTemporaryDir dir;
    struct Kind {
        const char* binary;
        QString templ;
        QStringList args;
        QMap<QString, QString> values;
        QString scheme, login;
    } kinds[] = {
        {"tinyproxy", "tinyproxy.conf", {"-d", "-c", "@CONF@"}, {{"USER", "cliuser"}, {"PASSWORD", "cli-Secret-1"}},
         "http", "cliuser:cli-Secret-1@"},
        {"danted", "danted-socks4.conf", {"-f", "@CONF@", "-N", "1"}, {}, "socks4", ""},
        {"danted", "danted-socks5.conf", {"-f", "@CONF@", "-N", "1"}, {}, "socks5",
         QString::fromStdString(user.name() + ":" + user.password() + "@")},
    };
    for (auto& k : kinds) {
        test::TestProcess proxy;
        quint16 port = 0;
        const std::string why = startProxy(proxy, dir, k.binary, k.templ, k.args, k.values, port);
        ZEPORA_REQUIRE(why.empty(), why);
        const QStringList via = {"--proxy", k.scheme + "://" + k.login + "127.0.0.1:" + QString::number(port)};
        CliRun account = cli({"account"}, "DEMO4", "demo4", via);
        EXPECT_EQ(account.code, 0) << k.scheme.toStdString() << ": " << account.err.toStdString();
        CliRun quotes = cli({"quotes", "--count", "1"}, "DEMO4", "demo4", via);
        EXPECT_EQ(quotes.code, 0) << k.scheme.toStdString() << ": " << quotes.err.toStdString();
    }
}
