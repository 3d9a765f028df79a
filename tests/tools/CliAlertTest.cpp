/*
 * End-to-end tests of the command-line tool's alert commands, run against a dealer started once
 * per suite with an in-memory store and seed 11. Each test gets its own temporary home folder,
 * passed in through ZEPORA_HOME, where the tool keeps the per-user alerts file. Splitting start
 * and finish lets a test launch a waiting alert, act on the dealer's operator console, and only
 * then collect the result; run does both steps in one go. Output is read as one JSON object per
 * line. The tests check exit code 0 for a hit or success, 1 for a refused request, 2 for bad
 * arguments and 3 for a timeout.
 */
#include "support/TestProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zepora;

namespace {

// code is -1 when the tool never finished and -2 when it crashed. lines holds each non-blank
// stdout line parsed as JSON.
struct CliResult {
    int code = -1;
    std::vector<QJsonObject> lines;
    QString err;
};

// A dealer of its own: the test moves its gold price far away from anything other suites expect.
class CliAlert : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tradePort = test::FreeTcpPort();
        tickPort = test::FreeTcpPort();
        dealer = new test::TestProcess;
        // The trade port is the one start waits on; the tick port is checked separately just
        // after.
        ASSERT_TRUE(dealer->start(ZEPORA_DEALER,
                                  {"--trade-port", QString::number(tradePort), "--tick-port", QString::number(tickPort),
                                   "--news-port", "0", "--db", ":memory:", "--seed", "11"},
                                  tradePort))
            << dealer->output().toStdString();
        // The suite only goes on once both the trade link and the quote link can be opened.
        ASSERT_TRUE(test::WaitForPort(tickPort, 5000));
    }
    static void TearDownTestSuite()
    {
        delete dealer;
        dealer = nullptr;
    }

    void start(QProcess& p, const QStringList& args, bool signIn = true)
    {
        QStringList all = {"--trade-port", QString::number(tradePort), "--tick-port", QString::number(tickPort),
                           "--timeout-ms", "5000", "--user", "DEMO1"};
        // Without signIn no password is passed. The alerts subcommands work this way because they
        // only touch the local file.
        if (signIn) all += {"--password", "demo1"};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each fixture instance owns a new temporary home, so an alerts file never carries over
        // from one test to the next.
        env.insert("ZEPORA_HOME", home.path());
        p.setProcessEnvironment(env);
        p.start(ZEPORA_CLI, all + args);
        ASSERT_TRUE(p.waitForStarted(5000));
    }
    static CliResult finish(QProcess& p, int timeoutMs = 30000)
    {
        CliResult r;
        if (!p.waitForFinished(timeoutMs)) {
            // A hung tool is killed and reaped so it cannot outlive the test; the result keeps
            // code -1.
            p.kill();
            p.waitForFinished(5000);
            r.err = "did not finish";
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.err = QString::fromUtf8(p.readAllStandardError());
        // Blank lines are skipped. A line that is not valid JSON becomes an empty object here
        // rather than failing the test.
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) r.lines.push_back(QJsonDocument::fromJson(line).object());
        return r;
    }
    CliResult run(const QStringList& args, bool signIn = true)
    {
        QProcess p;
        start(p, args, signIn);
        return finish(p);
    }

    QTemporaryDir home;
    static inline test::TestProcess* dealer = nullptr;
    static inline quint16 tradePort = 0, tickPort = 0;
};

TEST_F(CliAlert, exitsWithTheTickThatCrossesAndThreeOnTimeOut)
{
    QProcess waiting;
    // This is started first so it is already waiting when the operator pushes the price past
    // 1000000.
    start(waiting, {"alert", "XAUUSD", "--above", "1000000", "--timeout", "60"});
    // The operator's price passes the line; the walk goes on from there, so the tool sees it whenever its
    // quote link comes up.
    ASSERT_TRUE(dealer->write("price XAUUSD 1000100\n"));
    // The wait is longer than the default because the tool's link may come up only after the push.
    // Exit 0 means it printed the tick that crossed the line.
    const CliResult hit = finish(waiting, 60000);
    ASSERT_EQ(hit.code, 0) << hit.err.toStdString();
    ASSERT_EQ(hit.lines.size(), 1u);
    EXPECT_EQ(hit.lines[0]["Symbol"].toString(), "XAUUSD");
    // The printed bid must be at or past the line: 1000100 against 1000000 right after the push,
    // or wherever the walk has moved since.
    EXPECT_GE(hit.lines[0]["Bid"].toDouble(), 1000000.0);
    for (const char* field : {"Ask", "High", "Low", "Time", "Flag"}) EXPECT_TRUE(hit.lines[0].contains(field)) << field;

    QElapsedTimer clock;
    clock.start();
    // With the price near 1000100, an ask below 1 never comes, so only the 2-second timeout can
    // end the run, with code 3.
    const CliResult late = run({"alert", "XAUUSD", "--below", "1", "--side", "ask", "--timeout", "2"});
    EXPECT_EQ(late.code, 3) << late.err.toStdString();
    EXPECT_TRUE(late.lines.empty());
    // 20 s bounds the whole run, connect and sign-in included. That is well above the 2 s timeout
    // but short of a hang.
    EXPECT_LT(clock.elapsed(), 20000);

    // Each case is a usage error: both directions at once, a negative price, an unknown side, and
    // a timeout that is not a number.
    for (const QStringList& bad : {QStringList{"alert", "XAUUSD", "--above", "1", "--below", "2"},
                                   QStringList{"alert", "XAUUSD", "--above", "-5"},
                                   QStringList{"alert", "XAUUSD", "--above", "1", "--side", "mid"},
                                   QStringList{"alert", "XAUUSD", "--above", "1", "--timeout", "soon"}})
        EXPECT_EQ(run(bad).code, 2) << bad.join(' ').toStdString();
    // An unknown symbol gives 1, not 2, because the arguments themselves are well formed.
    EXPECT_EQ(run({"alert", "NOSUCH", "--above", "1", "--timeout", "1"}).code, 1);
}

TEST_F(CliAlert, alertsListAddAndDeleteTheUsersFileWithoutAConnection)
{
    // No password is given, since list, add and delete need no connection. The non-ASCII note
    // checks that the file keeps UTF-8 text unchanged.
    const CliResult added = run({"alerts", "add", "XAUUSD", "--below", "1900.5", "--side", "ask", "--note", "买入区"}, false);
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    ASSERT_EQ(added.lines.size(), 1u);
    // The first alert in a fresh home gets id 1; the EURUSD alert added next gets 2.
    EXPECT_EQ(added.lines[0]["id"].toInt(), 1);
    EXPECT_EQ(added.lines[0]["condition"].toString(), "below");
    EXPECT_EQ(added.lines[0]["side"].toString(), "ask");
    EXPECT_EQ(added.lines[0]["note"].toString(), QStringLiteral("买入区"));
    EXPECT_EQ(added.lines[0]["state"].toString(), "active");
    ASSERT_EQ(run({"alerts", "add", "EURUSD", "--above", "1.2"}, false).code, 0);
    // The file name carries the user name, so every user keeps a separate set of alerts.
    EXPECT_TRUE(QFile::exists(home.filePath("alerts-DEMO1.json")));

    CliResult list = run({"alerts", "list"}, false);
    ASSERT_EQ(list.code, 0);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[1]["symbol"].toString(), "EURUSD");
    EXPECT_EQ(list.lines[1]["price"].toDouble(), 1.2);

    EXPECT_EQ(run({"alerts", "delete", "1"}, false).code, 0);
    // Deleting an id that no longer exists fails with 1.
    EXPECT_EQ(run({"alerts", "delete", "1"}, false).code, 1);
    list = run({"alerts", "list"}, false);
    ASSERT_EQ(list.lines.size(), 1u);
    // Ids are not renumbered after a delete: the remaining alert keeps id 2.
    EXPECT_EQ(list.lines[0]["id"].toInt(), 2);

    // A damaged file is left for the terminal to move aside: the tool refuses and changes nothing.
    QFile f(home.filePath("alerts-DEMO1.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncated JSON: the array is opened but never closed.
    f.write("{\"version\":1,\"alerts\":[");
    f.close();
    EXPECT_EQ(run({"alerts", "add", "XAUUSD", "--above", "2000"}, false).code, 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is still byte for byte what was written, so the refused add did not rewrite it.
    EXPECT_EQ(f.readAll(), "{\"version\":1,\"alerts\":[");
    // An unknown alerts subcommand is a usage error.
    EXPECT_EQ(run({"alerts", "frob"}, false).code, 2);
}

} // namespace
