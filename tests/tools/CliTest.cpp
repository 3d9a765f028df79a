/*
 * End-to-end tests of the command-line tool against one dealer, started once per suite on free
 * ports with an in-memory store and seed 7. The cli helper builds the command line from the
 * suite's ports, extra global options, the user and password, and the subcommand. It runs the tool
 * with ZEPORA_PASSWORD taken out of its environment plus any entries a test adds, and parses every
 * stdout line as JSON, failing on any line that is not. Tests sign in as different demo users, so
 * positions one test opens do not appear in another's checks. Further helpers start real proxies
 * from config templates and drive the tool on a pseudo-terminal for the password prompt.
 */
#include "support/CommaLocale.h"
#include "support/Requirements.h"
#include "support/TestProcess.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zepora;

namespace {

// code is -1 when the run did not finish within 60 s and -2 when it crashed. out keeps the raw
// stdout for checks on the exact text, such as how numbers are written.
struct CliRun {
    int code = -1;
    std::vector<QJsonObject> lines;
    QString err;
    QByteArray out;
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
        // The suite only goes on once the quote port accepts connections as well as the trade
        // port.
        ASSERT_TRUE(test::WaitForPort(tickPort, 5000));
    }
    static void TearDownTestSuite()
    {
        delete dealer;
        dealer = nullptr;
    }

    // `env` adds NAME=VALUE entries to the tool's environment; an empty password leaves --password out.
    static CliRun cli(QStringList args, const QString& user = "DEMO2", const QString& password = "demo2",
                   QStringList global = {}, const QStringList& env = {})
    {
        // Global options come first, then sign-in, then the subcommand, so every global option
        // precedes the subcommand on the command line.
        QStringList all = globalArgs() + global;
        if (!user.isEmpty()) all += {"--user", user};
        if (!password.isEmpty()) all += {"--password", password};
        all += args;
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Taken out so a password set in the runner's own environment never reaches the tool;
        // tests that need one pass it through env.
        environment.remove("ZEPORA_PASSWORD");
        // Each entry splits at its first '=': LC_ALL=de_DE.UTF-8 gives the name LC_ALL and the
        // value de_DE.UTF-8, DISPLAY= gives an empty value, and any later '=' stays in the value.
        for (const QString& entry : env) environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
        p.setProcessEnvironment(environment);
        p.start(ZEPORA_CLI, all);
        CliRun r;
        // 60 s leaves room for proxy and chart runs; a tool that hangs is killed and reported with
        // code -1.
        if (!p.waitForFinished(60000)) {
            p.kill();
            r.err = "did not finish";
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.out = p.readAllStandardOutput();
        for (const QByteArray& line : r.out.split('\n')) {
            if (line.trimmed().isEmpty()) continue;
            QJsonParseError e;
            const auto doc = QJsonDocument::fromJson(line, &e);
            // A parse error fails the test, but the line is still stored as an empty object, so
            // the line count stays right.
            EXPECT_EQ(e.error, QJsonParseError::NoError) << line.toStdString();
            r.lines.push_back(doc.object());
        }
        return r;
    }

    static QStringList globalArgs()
    {
        return {"--trade-port", QString::number(tradePort), "--tick-port", QString::number(tickPort), "--timeout-ms",
                "5000"};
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
    // dtLogout is null for a session that is still signed in. dtLogin is an ISO date-time, so it
    // contains the T separator.
    EXPECT_TRUE(account.lines[0]["dtLogout"].isNull());
    EXPECT_TRUE(account.lines[0]["dtLogin"].toString().contains('T'));
    // The stored password digest is as good as the password: the field is there, blank.
    ASSERT_TRUE(account.lines[0].contains("password"));
    EXPECT_EQ(account.lines[0]["password"].toString(), "");

    CliRun products = cli({"products"});
    ASSERT_EQ(products.code, 0);
    ASSERT_GE(products.lines.size(), 4u);
    bool chinese = false;
    // At least one product name must come back as the expected Chinese text, which shows that
    // non-ASCII names survive the JSON output.
    for (const auto& p : products.lines) chinese = chinese || p["sName"].toString() == QStringLiteral("黄金");
    EXPECT_TRUE(chinese);

    CliRun wrong = cli({"account"}, "DEMO2", "nope");
    EXPECT_EQ(wrong.code, 1);
    // A wrong password exits 1, and stderr must carry the refusal message text.
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("密码错误,登录失败"))) << wrong.err.toStdString();

    EXPECT_EQ(cli({"frobnicate"}).code, 2);
    // An unknown subcommand, and a range whose first date has month 13, are both usage errors with
    // code 2.
    EXPECT_EQ(cli({"history", "2026-13-01", "2026-12-31"}).code, 2);
}

TEST_F(Cli, tradeRoundTrip)
{
    CliRun buy = cli({"buy", "XAUUSD", "1"}, "DEMO3", "demo3");
    ASSERT_EQ(buy.code, 0) << buy.err.toStdString();
    ASSERT_EQ(buy.lines.size(), 1u);
    // 5001 is the status this test expects for every accepted trade; the refused order further
    // down must carry a different one.
    EXPECT_EQ(buy.lines[0]["status"].toInt(), 5001);
    const QString bill = buy.lines[0]["bill"].toString();
    ASSERT_FALSE(bill.isEmpty());

    CliRun positions = cli({"positions"}, "DEMO3", "demo3");
    ASSERT_EQ(positions.code, 0);
    bool listed = false;
    // The bill returned by buy must appear as a BillId among the same user's positions.
    for (const auto& p : positions.lines) listed = listed || p["BillId"].toString() == bill;
    EXPECT_TRUE(listed);

    CliRun modify = cli({"modify", bill, "--stop", "100"}, "DEMO3", "demo3");
    EXPECT_EQ(modify.code, 0) << modify.err.toStdString();

    CliRun close = cli({"close", bill}, "DEMO3", "demo3");
    ASSERT_EQ(close.code, 0) << close.err.toStdString();
    EXPECT_EQ(close.lines.at(0)["status"].toInt(), 5001);

    // --at 100 places a pending order, and cancel then takes the bill id it returned.
    CliRun pending = cli({"buy", "XAUUSD", "1", "--at", "100"}, "DEMO3", "demo3");
    ASSERT_EQ(pending.code, 0) << pending.err.toStdString();
    const QString order = pending.lines.at(0)["bill"].toString();
    CliRun cancel = cli({"cancel", order}, "DEMO3", "demo3");
    EXPECT_EQ(cancel.code, 0) << cancel.err.toStdString();

    // An order of this size is refused: the tool exits 1 but still prints one line with the status
    // and a message.
    CliRun tooBig = cli({"buy", "XAUUSD", "100000"}, "DEMO3", "demo3");
    EXPECT_EQ(tooBig.code, 1);
    ASSERT_EQ(tooBig.lines.size(), 1u);
    EXPECT_NE(tooBig.lines[0]["status"].toInt(), 5001);
    EXPECT_FALSE(tooBig.lines[0]["message"].toString().isEmpty());
}

TEST_F(Cli, passwordChangeAndRegistration)
{
    // Only the user is left blank, so --user is omitted while the default --password is still
    // passed.
    CliRun reg = cli({"register", "--name", QStringLiteral("测试"), "--id-card", "110101199001011234", "--area", "BJ",
                   "--phone", "010-1234567", "--mobile", "13800000000", "--email", "a@b.c", "--address", "X"},
                  "");
    ASSERT_EQ(reg.code, 0) << reg.err.toStdString();
    const QString id = reg.lines.at(0)["CustId"].toString();
    ASSERT_FALSE(id.isEmpty());

    // The new account signs in with its id in lower case as its first password.
    CliRun change = cli({"passwd", "n3w-pass"}, id, id.toLower());
    ASSERT_EQ(change.code, 0) << change.err.toStdString();
    EXPECT_TRUE(change.lines.at(0)["ok"].toBool());
    EXPECT_EQ(cli({"account"}, id, "n3w-pass").code, 0);
    // After the change the old password is refused.
    EXPECT_EQ(cli({"account"}, id, id.toLower()).code, 1);
}

TEST_F(Cli, quotesAndBars)
{
    CliRun quotes = cli({"quotes", "--count", "3"});
    ASSERT_EQ(quotes.code, 0) << quotes.err.toStdString();
    // --count 3 gives exactly three quote lines, and Time is a number, not a date string.
    ASSERT_EQ(quotes.lines.size(), 3u);
    EXPECT_GT(quotes.lines[0]["Bid"].toDouble(), 0);
    EXPECT_TRUE(quotes.lines[0]["Time"].isDouble());

    CliRun bars = cli({"bars", "XAUUSD", "60", "--count", "5"});
    ASSERT_EQ(bars.code, 0) << bars.err.toStdString();
    ASSERT_EQ(bars.lines.size(), 5u);
    // Bars come oldest first: the first Time is earlier than the fifth.
    EXPECT_LT(bars.lines[0]["Time"].toDouble(), bars.lines[4]["Time"].toDouble());
}

namespace {

// Starts a proxy from the network tests' templates; the reason when it could not.
std::string startProxy(test::TestProcess& proxy, QTemporaryDir& dir, const std::string& binary,
                       const QString& templateName, QStringList args, QMap<QString, QString> values, quint16& port)
{
    // An empty string means success; any other value is the reason, which ZEPORA_REQUIRE turns
    // into a skip locally or a failure in CI.
    const std::string program = test::FindProgram(binary);
    if (program.empty()) return binary + " is not installed (scripts/setup-deps installs it)";
    // The port goes into the config as @PORT@ and is then the port start waits on before the proxy
    // counts as ready.
    port = test::FreeTcpPort();
    values["PORT"] = QString::number(port);
    const QString conf = dir.filePath(templateName);
    if (!test::FillTemplate(QString(ZEPORA_PROXY_TEMPLATES "/") + templateName + ".in", conf, values))
        return "cannot write " + conf.toStdString();
    // @CONF@ in the arguments becomes the path of the filled config, for example -c followed by
    // the folder's tinyproxy.conf for tinyproxy.
    args.replaceInStrings("@CONF@", conf);
    if (!proxy.start(QString::fromStdString(program), args, port))
        return binary + " did not start: " + proxy.output().toStdString();
    return {};
}

} // namespace

TEST_F(Cli, worksThroughEachProxyKind)
{
    ZEPORA_REQUIRE(test::IsRoot(), "the SOCKS proxies run danted, which needs root");
    // The SOCKS5 proxy checks passwords against system accounts, so this account is its login; it
    // is removed when the test ends.
    test::ScopedSystemUser user;
    ZEPORA_REQUIRE(user.ok(), "cannot create a test user: " + user.error());
    QTemporaryDir dir;
    // Each kind gives the binary, its config template, its arguments, the template values, and the
    // URL scheme and user:password@ prefix the tool gets in --proxy; SOCKS4 carries no login.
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
        // A proxy that cannot start ends the whole test, including the kinds after it.
        ZEPORA_REQUIRE(why.empty(), why);
        const QStringList via = {"--proxy", k.scheme + "://" + k.login + "127.0.0.1:" + QString::number(port)};
        CliRun account = cli({"account"}, "DEMO4", "demo4", via);
        EXPECT_EQ(account.code, 0) << k.scheme.toStdString() << ": " << account.err.toStdString();
        CliRun quotes = cli({"quotes", "--count", "1"}, "DEMO4", "demo4", via);
        EXPECT_EQ(quotes.code, 0) << k.scheme.toStdString() << ": " << quotes.err.toStdString();
    }
}

TEST_F(Cli, proxyPasswordFromFileOrEnvironment)
{
    QTemporaryDir dir;
    test::TestProcess proxy;
    quint16 port = 0;
    const std::string why = startProxy(proxy, dir, "tinyproxy", "tinyproxy.conf", {"-d", "-c", "@CONF@"},
                                       {{"USER", "cliuser"}, {"PASSWORD", "cli-Secret-1"}}, port);
    ZEPORA_REQUIRE(why.empty(), why);
    const QString file = dir.filePath("proxy-password");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The trailing CRLF checks that the line end is not taken as part of the password.
        f.write("cli-Secret-1\r\n");
    }
    // The URL names the user but no password, so the password has to come from the file or from
    // ZEPORA_PROXY_PASSWORD.
    const QStringList via = {"--proxy", "http://cliuser@127.0.0.1:" + QString::number(port)};
    // Missing and wrong passwords are refused at the proxy and give 1; a file that cannot be read
    // is a usage error and gives 2.
    const struct {
        const char* how;
        QStringList global, env;
        int code;
    } cases[] = {
        {"file", via + QStringList{"--proxy-password-file", file}, {}, 0},
        {"environment", via, {"ZEPORA_PROXY_PASSWORD=cli-Secret-1"}, 0},
        {"none", via, {}, 1},
        {"wrong", via, {"ZEPORA_PROXY_PASSWORD=nope"}, 1},
        {"unreadable file", via + QStringList{"--proxy-password-file", dir.filePath("missing")}, {}, 2},
    };
    for (const auto& c : cases) {
        CliRun r = cli({"account"}, "DEMO4", "demo4", c.global, c.env);
        EXPECT_EQ(r.code, c.code) << c.how << ": " << r.err.toStdString();
    }
}

TEST_F(Cli, numbersDoNotFollowTheLocale)
{
    // This only checks that the locale exists. LC_NUMERIC is set back to C at once, because the
    // tool switches locale through LC_ALL while this test process stays in C.
    const bool generated = std::setlocale(LC_NUMERIC, test::kCommaLocale) != nullptr;
    std::setlocale(LC_NUMERIC, "C");
    ZEPORA_REQUIRE(generated, std::string(test::kCommaLocale) + " is not generated (scripts/setup-deps does it)");
    const QStringList comma = {QString("LC_ALL=") + test::kCommaLocale};

    // The amount 0.1 written with a dot must still be read as one tenth while the tool runs in a
    // comma locale.
    CliRun buy = cli({"buy", "XAUUSD", "0.1"}, "DEMO5", "demo5", {}, comma);
    ASSERT_EQ(buy.code, 0) << buy.err.toStdString();
    ASSERT_EQ(buy.lines.size(), 1u);
    EXPECT_EQ(buy.lines[0]["status"].toInt(), 5001);
    EXPECT_GT(buy.lines[0]["price"].toDouble(), 0);
    // The raw output must write the price with a dot, as in "price":2345.67, followed by a comma.
    // A comma decimal there would break the JSON.
    EXPECT_TRUE(QRegularExpression(R"("price":\d+\.\d+,)").match(QString::fromUtf8(buy.out)).hasMatch())
        << buy.out.toStdString();

    CliRun positions = cli({"positions"}, "DEMO5", "demo5", {}, comma);
    ASSERT_EQ(positions.code, 0) << positions.err.toStdString();
    bool found = false;
    // Bill ids are compared as JSON values, whatever their type.
    for (const auto& p : positions.lines) found = found || p["BillId"] == buy.lines[0]["bill"];
    EXPECT_TRUE(found);

    // The comma form is refused with 2 even though it is the locale's own decimal sign.
    EXPECT_EQ(cli({"buy", "XAUUSD", "0,1"}, "DEMO5", "demo5", {}, comma).code, 2);
}

namespace {

// Runs the tool on a pseudo-terminal, types `answer` once the password prompt shows and returns all the
// terminal showed; `code` is the exit code (-1 when it did not end in time).
std::string runOnTerminal(const QStringList& args, const std::string& answer, int& code)
{
    // argv[0] is the tool's path. words owns the strings and argv only points into them, so words
    // must stay alive until execv.
    std::vector<std::string> words{ZEPORA_CLI};
    for (const QString& a : args) words.push_back(a.toStdString());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int master = -1;
    // forkpty gives the child a new pseudo-terminal as its controlling terminal and standard
    // streams; the parent reads and writes the master side.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    // In the child, the environment password is removed so the tool has to prompt; exit code 127
    // marks a failed exec.
    if (pid == 0) {
        ::unsetenv("ZEPORA_PASSWORD");
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string shown;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // pid <= 0 means forkpty failed; the loop is skipped and the code ends up -1.
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        // The 100 ms poll lets the 60 s deadline be checked between reads.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[512];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break; // the terminal's other side closed: the tool ended
        shown.append(buf, static_cast<std::size_t>(n));
        // The answer is typed once, as soon as the prompt has appeared, and ends with a newline
        // like pressing Enter.
        if (!answered && shown.find("Password: ") != std::string::npos) {
            const std::string line = answer + "\n";
            answered = ::write(master, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        }
    }
    int status = 0;
    // Only a normal exit yields its code; a signal or a failed fork gives -1.
    code = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::close(master);
    return shown;
}

} // namespace

TEST_F(Cli, passwordFromFileEnvironmentOrTerminal)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("password");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The password is the first line. The CRLF and the second line check that the tool stops
        // reading at the first line end.
        f.write("demo2\r\nsecond line\n");
    }
    // An empty password leaves out --password, so the password has to come from the file.
    CliRun fromFile = cli({"account"}, "DEMO2", "", {"--password-file", file});
    EXPECT_EQ(fromFile.code, 0) << fromFile.err.toStdString();
    CliRun fromEnv = cli({"account"}, "DEMO2", "", {}, {"ZEPORA_PASSWORD=demo2"});
    EXPECT_EQ(fromEnv.code, 0) << fromEnv.err.toStdString();
    CliRun wrongEnv = cli({"account"}, "DEMO2", "", {}, {"ZEPORA_PASSWORD=nope"});
    EXPECT_EQ(wrongEnv.code, 1);
    EXPECT_EQ(cli({"account"}, "DEMO2", "", {"--password-file", dir.filePath("missing")}).code, 2);
    // With no source at all and no terminal to ask, the run is a usage error whose message names
    // the password.
    CliRun none = cli({"account"}, "DEMO2", "");
    EXPECT_EQ(none.code, 2) << "standard input is not a terminal: nothing to ask";
    EXPECT_TRUE(none.err.contains("password")) << none.err.toStdString();

    int code = -1;
    // The command line is built here from globalArgs, because runOnTerminal starts the tool itself
    // instead of going through cli.
    const std::string shown = runOnTerminal(globalArgs() + QStringList{"--user", "DEMO2", "account"}, "demo2", code);
    EXPECT_EQ(code, 0) << shown;
    EXPECT_NE(shown.find("Password: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"CustId\":\"DEMO2\""), std::string::npos) << shown;
    // The search is case-sensitive, so the DEMO2 in the output does not match; any lower-case
    // demo2 would mean the typed password was echoed.
    EXPECT_EQ(shown.find("demo2"), std::string::npos) << "the typed password was echoed: " << shown;
}

TEST_F(Cli, numericArgumentsAreRangeChecked)
{
    // 120000 ms is accepted, so a long timeout is not refused for its size alone.
    CliRun longWait = cli({"account"}, "DEMO2", "demo2", {"--timeout-ms", "120000"});
    EXPECT_EQ(longWait.code, 0) << longWait.err.toStdString();
    struct Case {
        QStringList args;
        QStringList global;
    };
    // All of these must exit 2: a timeout of zero, in exponent form or too large; a bar period of
    // 7, fractional, negative or in exponent form; seconds that are negative, fractional or too
    // large; and a negative count.
    const Case refused[] = {
        {{"account"}, {"--timeout-ms", "0"}},
        {{"account"}, {"--timeout-ms", "1e3"}},
        {{"account"}, {"--timeout-ms", "99999999999"}},
        {{"bars", "XAUUSD", "7"}, {}},
        {{"bars", "XAUUSD", "60.5"}, {}},
        {{"bars", "XAUUSD", "-60"}, {}},
        {{"bars", "XAUUSD", "1e9"}, {}},
        {{"quotes", "--seconds", "-1"}, {}},
        {{"quotes", "--seconds", "1.5"}, {}},
        {{"quotes", "--seconds", "100000"}, {}},
        {{"quotes", "--count", "-3"}, {}},
    };
    for (const auto& c : refused) {
        CliRun r = cli(c.args, "DEMO2", "demo2", c.global);
        EXPECT_EQ(r.code, 2) << (c.global + c.args).join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // 1440 is accepted as a bar period, unlike 7, and --count 2 gives exactly two lines.
    CliRun daily = cli({"bars", "XAUUSD", "1440", "--count", "2"});
    EXPECT_EQ(daily.code, 0) << daily.err.toStdString();
    EXPECT_EQ(daily.lines.size(), 2u);
}

TEST(Programs, everyProgramAnswersHelpAndVersion)
{
    // This runs without the dealer. ZEPORA_VERSION is pasted into the expected text at compile
    // time, so the version line must read the file name, a space, the version and a newline.
    for (const char* program : {ZEPORA_CLI, ZEPORA_DEALER, ZEPORA_FORMULA, ZEPORA_TERMINAL}) {
        const QString name = QFileInfo(program).fileName();
        for (const char* option : {"--help", "--version"}) {
            QProcess p;
            p.start(program, {option});
            ASSERT_TRUE(p.waitForFinished(30000)) << program;
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            EXPECT_EQ(p.exitCode(), 0) << program << " " << option;
            // --help must start with "usage: " followed by the program's file name.
            if (QString(option) == "--help")
                EXPECT_TRUE(out.startsWith("usage: " + name)) << program << ": " << out.toStdString();
            else
                EXPECT_EQ(out, name + " " ZEPORA_VERSION "\n") << program;
        }
    }
}

TEST_F(Cli, statementWritesTheReportOfThePeriod)
{
    // A pending order of 2.5 lots gives the statement something to list for today.
    ASSERT_EQ(cli({"buy", "XAUUSD", "2.5", "--at", "100"}, "DEMO5", "demo5").code, 0);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("pending.txt"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    CliRun run = cli({"statement", "customer", "--from", today, "--to", today, "--format", "txt", "--out", out}, "DEMO5",
                     "demo5");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["file"].toString(), out);
    EXPECT_EQ(run.lines[0]["pages"].toInt(), 1);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("DEMO5")));
    // The pending order must appear as one row: the product name, EL, 2.5 and the buy mark,
    // separated by any whitespace.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("黄金\\s+EL\\s+2\\.5\\s+买")))) << text.toStdString();

    // Each must exit 2: an unknown report kind, a missing --to, --from after --to, an unknown
    // format, and no --out.
    const QStringList bad[] = {
        {"statement", "monthly", "--from", today, "--to", today, "--format", "pdf", "--out", out},
        {"statement", "customer", "--from", today, "--format", "pdf", "--out", out},
        {"statement", "customer", "--from", "2026-02-01", "--to", "2026-01-31", "--format", "pdf", "--out", out},
        {"statement", "customer", "--from", today, "--to", today, "--format", "jpg", "--out", out},
        {"statement", "activity", "--from", today, "--to", today, "--format", "pdf"},
    };
    for (const QStringList& args : bad) EXPECT_EQ(cli(args, "DEMO5", "demo5").code, 2) << args.join(' ').toStdString();
}

TEST_F(Cli, statementCsvCarriesNoFormulaFromTheAccount)
{
    // Both the name and the email start with =, the sign a spreadsheet reads as the start of a
    // formula.
    const QString name = QStringLiteral("=HYPERLINK(\"a\",\"b\")"); // within the name's 20 bytes
    CliRun reg = cli({"register", "--name", name, "--id-card", "110101199001011234", "--area", "BJ", "--phone",
                      "010-1234567", "--mobile", "13800000000", "--email", "=1+2", "--address", "X"},
                     "");
    ASSERT_EQ(reg.code, 0) << reg.err.toStdString();
    const QString id = reg.lines.at(0)["CustId"].toString();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("s.csv"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    CliRun run = cli({"statement", "customer", "--from", today, "--to", today, "--format", "csv", "--out", out}, id,
                     id.toLower());
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    // Both texts are there, each behind an apostrophe (the name quoted for its commas and quotes).
    EXPECT_TRUE(csv.contains(QStringLiteral("\"'=HYPERLINK(\"\"a\"\",\"\"b\"\")\""))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral(",'=1+2"))) << csv.toStdString();
    // No field anywhere starts a formula.
    static const QRegularExpression formula(QStringLiteral("(^|,)\"?[=+@]"), QRegularExpression::MultilineOption);
    EXPECT_FALSE(csv.contains(formula)) << csv.toStdString();
}

TEST_F(Cli, chartPaintsThePricePaneIntoAPictureOfTheAskedSize)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.png"));
    CliRun run = cli({"chart", "XAUUSD", "--period", "30", "--indicators", "MACD,KDJ", "--size", "1200x800", "--out", out},
                     "DEMO2", "demo2", {}, {"QT_QPA_PLATFORM=xcb", "DISPLAY="});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["file"].toString(), out);
    EXPECT_GT(run.lines[0]["bars"].toInt(), 20);
    QImage picture;
    ASSERT_TRUE(picture.load(out, "PNG"));
    // The picture must be exactly the --size asked for, 1200 by 800.
    ASSERT_EQ(picture.size(), QSize(1200, 800));
    // Rising candles in their red, falling ones in aqua, both inside the price pane (the top third, left of
    // the quote board).
    int rising = 0, falling = 0;
    // The scan covers x from 60 to 999 and y from 40 to 259, counting exact colour matches with
    // the alpha byte masked off.
    for (int y = 40; y < 260; ++y)
        for (int x = 60; x < 1000; ++x) {
            const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
            // 0xFF5050 is counted as rising and 0x00FFFF as falling; each needs more than 100
            // pixels.
            rising += c == 0xFF5050;
            falling += c == 0x00FFFF;
        }
    EXPECT_GT(rising, 100);
    EXPECT_GT(falling, 100);

    // Each must exit 2: period 7, a size written with * instead of x, an unknown indicator, an
    // unsupported language, and no --out.
    const QStringList bad[] = {
        {"chart", "XAUUSD", "--period", "7", "--out", out},
        {"chart", "XAUUSD", "--size", "1200*800", "--out", out},
        {"chart", "XAUUSD", "--indicators", "NOSUCH", "--out", out},
        {"chart", "XAUUSD", "--language", "de", "--out", out},
        {"chart", "XAUUSD"},
    };
    for (const QStringList& args : bad) EXPECT_EQ(cli(args).code, 2) << args.join(' ').toStdString();
}
