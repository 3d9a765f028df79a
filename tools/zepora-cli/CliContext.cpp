/*
 * Turns argv into global options and a command with its own arguments, then builds the signed-in
 * session the commands run in. ParseCommandLine reads leading --options into GlobalOptions until
 * the first word without "--", which becomes the command; the words after it are split into --name
 * value pairs and positional words. CliContext copies those options into a new controller's config
 * and trading link, rooted in a temporary data directory. connect and signInAndLoad report
 * failures as GB code page 936 messages printed to stderr as UTF-8. waitFor runs short nested
 * event loops so network events keep arriving while a command waits.
 */
#include "CliContext.h"

#include "core/Gbk.h"
#include "core/NumberFormat.h"
#include "net/TIPClientTrading.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <charconv>
#include <iostream>
#include <regex>

namespace zepora::cli {

std::optional<std::string> CommandArgs::option(const std::string& name) const
{
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

double CommandArgs::number(const std::string& text, const char* what) const
{
    double v = 0;
    // ParseNumber decides what counts as a number; on failure the message names what was expected,
    // e.g. "not a number for PRICE: abc".
    if (core::ParseNumber(text, v)) return v;
    throw UsageError(std::string("not a number for ") + what + ": " + text);
}

std::string CommandArgs::positionalAt(std::size_t i, const char* what) const
{
    // An index past the end means the user left the argument out, so this is a usage error, e.g.
    // "alert: missing SYMBOL".
    if (i >= positional.size()) throw UsageError(command + ": missing " + what);
    return positional[i];
}

namespace {

int toInt(const std::string& text, int lo, int hi, const char* what)
{
    int v = 0;
    // from_chars must consume the whole text, so "80x" and "" fail. An overflowing value sets ec
    // and also fails. A value outside lo..hi, such as 70000 for a port, fails as well.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && end == text.data() + text.size() && v >= lo && v <= hi) return v;
    throw UsageError(std::string("bad ") + what + " (" + std::to_string(lo) + " to " + std::to_string(hi) +
                     "): " + text);
}

int toPort(const std::string& text, const char* what) { return toInt(text, 1, 65535, what); }

// A day: longer than any answer is worth waiting for, short enough to stay far from overflows.
constexpr int kMaxTimeoutMs = 24 * 3600 * 1000;

void parseProxy(const std::string& text, GlobalOptions& g)
{
    static const std::regex re(R"(^(http|socks4|socks5)://(?:([^:@]*)(?::([^@]*))?@)?([^:@/]+):(\d+)$)");
    std::smatch m;
    if (!std::regex_match(text, m, re)) throw UsageError("bad --proxy (TYPE://[USER:PASS@]HOST:PORT): " + text);
    // Codes follow GlobalOptions::proxyType: 1 http, 2 socks4, 3 socks5.
    g.proxyType = m[1] == "http" ? 1 : (m[1] == "socks4" ? 2 : 3);
    // Groups that did not match give empty strings, so a proxy without credentials leaves user and
    // password empty.
    g.proxyUser = m[2];
    g.proxyPassword = m[3];
    g.proxyHost = m[4];
    g.proxyPort = toPort(m[5], "proxy port");
}

} // namespace

void ParseCommandLine(int argc, char** argv, GlobalOptions& g, CommandArgs& args)
{
    int i = 1;
    // Advances i onto the consumed value, so the loop's ++i then lands on the word after it.
    auto value = [&](const std::string& name) -> std::string {
        if (i + 1 >= argc) throw UsageError("missing value for " + name);
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        // The first word that does not start with "--" ends the global options and is taken as the
        // command.
        if (a.rfind("--", 0) != 0) break;
        if (a == "--host") g.host = value(a);
        else if (a == "--trade-port") g.tradePort = toPort(value(a), "trade port");
        else if (a == "--tick-port") g.tickPort = toPort(value(a), "tick port");
        else if (a == "--data-host") g.dataHost = value(a);
        else if (a == "--data-port") g.dataPort = toPort(value(a), "data port");
        else if (a == "--proxy") parseProxy(value(a), g);
        else if (a == "--timeout-ms") g.timeoutMs = toInt(value(a), 1, kMaxTimeoutMs, "--timeout-ms");
        else if (a == "--user") g.user = value(a);
        else if (a == "--password") g.password = value(a);
        else if (a == "--password-file") g.passwordFile = value(a);
        else if (a == "--proxy-password-file") g.proxyPasswordFile = value(a);
        else if (a == "--live") g.live = true;
        else if (a == "--help" || a == "-h") g.help = true;
        else if (a == "--version") g.version = true;
        else throw UsageError("unknown option " + a);
    }
    if (g.help || g.version) return;
    if (i >= argc) throw UsageError("missing command");
    args.command = argv[i++];
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        // A bare "--" is too short to be an option and is kept as a positional word. A repeated
        // option keeps its last value.
        if (a.rfind("--", 0) == 0 && a.size() > 2) {
            if (i + 1 >= argc) throw UsageError("missing value for " + a);
            args.options[a.substr(2)] = argv[++i];
        } else {
            args.positional.push_back(a);
        }
    }
    if (g.dataHost.empty()) g.dataHost = g.host;
    if (g.dataPort == 0) g.dataPort = g.tickPort;
}

void PrintError(const std::string& gbkMessage)
{
    std::cerr << core::GbkToUtf8(gbkMessage) << std::endl;
}

CliContext::CliContext(const GlobalOptions& options) : m_options(options)
{
    // The tool must not read or write the terminal's own settings: it runs in a home of its own.
    static QTemporaryDir home;
    m_home = home.path().toStdString();
    session::TAppDM::Options o;
    o.debugStart = true;
    o.dataDir = m_home;
    m_dm = std::make_unique<session::TAppDM>(o);
    auto& c = *m_dm->Config;
    c.ZEP_Host = options.host;
    c.Trade_Port = options.tradePort;
    c.Tick_Port = options.tickPort;
    c.TickCenter_Host = options.dataHost;
    c.TickCenter_Port = options.dataPort;
    c.ProxyIs = options.proxyType;
    c.ProxyHost = options.proxyHost;
    c.ProxyPort = options.proxyPort;
    c.ProxyUser = options.proxyUser;
    c.ProxyPassword = options.proxyPassword;
    m_dm->Trading->Timeout = options.timeoutMs;
    m_dm->Trading->OnSessionEnd = [this] { m_sessionEnded = true; };
}

CliContext::~CliContext() = default;

std::string CliContext::noConnectionMessage() const
{
    return m_dm->Trading->MessageFor(10002, core::Utf8ToGbk("网络连接无效或操作超时网络连接无效或操作超时"));
}

bool CliContext::connect()
{
    // Success is judged by IsActive after the request, not by SetActive itself.
    m_dm->Trading->SetActive(true);
    if (m_dm->Trading->IsActive()) return true;
    PrintError(noConnectionMessage());
    return false;
}

bool CliContext::signInAndLoad()
{
    std::string msg;
    int server = 0, line = 0;
    // The live flag is passed as 1 or 0; the server and line outputs are not used here.
    if (!m_dm->SignIn(m_options.user, m_options.password, msg, server, line, m_options.live ? 1 : 0)) {
        PrintError(msg);
        return false;
    }
    if (!m_dm->LoadSession(nullptr, nullptr, nullptr, msg)) {
        // An empty message from LoadSession falls back to the text of code 10001.
        PrintError(msg.empty() ? m_dm->Trading->MessageFor(10001, core::Utf8ToGbk("未知的错误.")) : msg);
        return false;
    }
    return true;
}

bool CliContext::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    // Each pass runs the event loop for at most 50 ms and at least 1 ms. E.g. 120 ms before the
    // deadline gives slices of 50, 50 and 20.
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !m_sessionEnded && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(std::min<qint64>(50, std::max<qint64>(1, deadline.remainingTime())), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    // done() is checked again because the loop may have stopped on the deadline or on session end.
    return done() && !m_sessionEnded;
}

} // namespace zepora::cli
