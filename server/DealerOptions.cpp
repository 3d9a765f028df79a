/*
 * Turns the dealer's command-line arguments, and optionally a configuration file, into a
 * DealerOptions value, checking the ranges of ports, seed, intervals and connection limits. The
 * limits come from one table that both the argument parser and the configuration reader walk, each
 * entry carrying a member pointer into ConnectionLimits, so a limit is named and checked the same
 * way in both places. Arguments are read left to right and later ones overwrite earlier ones, so
 * the position of --config decides whether the file or the command line wins.
 */
#include "server/DealerOptions.h"

#include "core/IniFile.h"

#include <charconv>

namespace zepora::dealer {

namespace {
// The limits, each an option and a [Dealer] key of the configuration file.
struct LimitOption {
    // The option as typed on the command line, and its key in the configuration file.
    const char* flag;
    const char* key;
    // Inclusive range the value must lie in, checked by both readers.
    long long lo, hi;
    // Member pointer, so one loop can read or write any limit through `o.limits.*field`.
    int ConnectionLimits::*field;
};
const LimitOption kLimitOptions[] = {
    {"--max-connections", "MaxConnections", 1, 100000, &ConnectionLimits::maxConnections},
    {"--max-per-address", "MaxPerAddress", 1, 100000, &ConnectionLimits::maxPerAddress},
    {"--signin-seconds", "SignInSeconds", 0, 86400, &ConnectionLimits::signInSeconds},
    {"--idle-seconds", "IdleSeconds", 0, 86400, &ConnectionLimits::idleSeconds},
    {"--failed-signins", "FailedSignIns", 1, 1000000, &ConnectionLimits::failedSignIns},
    {"--signin-backoff-ms", "SignInBackoffMs", 0, 300000, &ConnectionLimits::backoffMs},
    {"--registrations-per-hour", "RegistrationsPerHour", 0, 1000000, &ConnectionLimits::registrationsPerHour},
};

// Linear search of the table; null means the flag is not a limit and falls through to the other
// options.
const LimitOption* limitOption(const std::string& flag)
{
    for (const LimitOption& l : kLimitOptions)
        if (flag == l.flag) return &l;
    return nullptr;
}

bool toInt(const std::string& text, long long lo, long long hi, long long& out)
{
    // The whole text must be a number: "10x" stops early and fails, so does a leading '+' or
    // space, and "70000" as a port fails the range check.
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && out >= lo && out <= hi;
}

// [Dealer] keys of a configuration file; the command line given after --config wins.
bool applyConfig(const std::string& path, DealerOptions& o, std::string& error)
{
    core::IniFile ini;
    if (!ini.load(path)) {
        error = "cannot read configuration " + path;
        return false;
    }
    // Each read passes the current value as its default, so a missing key keeps what the defaults
    // or earlier arguments set.
    o.listen = ini.readString("Dealer", "Listen", o.listen);
    o.tradePort = ini.readInteger("Dealer", "TradePort", o.tradePort);
    o.tickPort = ini.readInteger("Dealer", "TickPort", o.tickPort);
    o.dataPort = ini.readInteger("Dealer", "DataPort", o.dataPort);
    o.newsPort = ini.readInteger("Dealer", "NewsPort", o.newsPort);
    o.db = ini.readString("Dealer", "Db", o.db);
    o.seed = static_cast<std::uint64_t>(ini.readInteger("Dealer", "Seed", static_cast<int>(o.seed)));
    o.tickIntervalMs = ini.readInteger("Dealer", "TickIntervalMs", o.tickIntervalMs);
    o.broadcastSeconds = ini.readInteger("Dealer", "BroadcastSeconds", o.broadcastSeconds);
    // Only the limits are range-checked here; the first out-of-range key stops the reading and
    // leaves the options partly updated.
    for (const LimitOption& l : kLimitOptions) {
        int& field = o.limits.*l.field;
        field = ini.readInteger("Dealer", l.key, field);
        if (field < l.lo || field > l.hi) {
            error = std::string("bad ") + l.key + " in " + path;
            return false;
        }
    }
    return true;
}
} // namespace

std::string DealerUsage()
{
    return "usage: zepora-dealer [--listen ADDR] [--trade-port N] [--tick-port N] [--data-port N]\n"
           "                     [--db PATH|:memory:] [--seed N] [--config FILE] [--write-distribution PATH]\n"
           "                     [--tick-interval MS] [--broadcast-seconds S] [--news-port N]\n"
           "       zepora-dealer --help | --version\n"
           "  --news-port N   RSS 2.0 news over HTTP at /CHS/news/content/xml/rss.xml and\n"
           "                  /EN/news/content/xml/rss.xml (default 4793; 0 = a free port)\n"
           "limits (0 turns a time limit off):\n"
           "  --max-connections N         open connections on all ports together (512)\n"
           "  --max-per-address N         open connections from one address (64)\n"
           "  --signin-seconds S          a trading connection that has not signed in is closed (60)\n"
           "  --idle-seconds S            a connection that sends nothing, not even keep-alives, is closed (120)\n"
           "  --failed-signins N          failed sign-ins in a row before an address must wait (10)\n"
           "  --signin-backoff-ms MS      its first wait, doubled with each further failure up to 5 minutes (1000)\n"
           "  --registrations-per-hour N  practice accounts one address may register in an hour (20)\n";
}

bool ParseDealerOptions(const std::vector<std::string>& args, DealerOptions& o, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version take no value; every other argument consumes the one after it.
        if (a == "-h" || a == "--help") {
            o.help = true;
            continue;
        }
        if (a == "--version") {
            o.version = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            // A trailing "--x" reports its missing value, while a trailing word without dashes is
            // reported as unknown.
            error = a.rfind("--", 0) == 0 ? "missing value after " + a : "unknown argument " + a;
            return false;
        }
        // A word that is not an option but has a follower is taken as a flag here and ends in
        // "unknown option" below.
        const std::string& v = args[++i];
        long long n = 0;
        if (const LimitOption* l = limitOption(a)) {
            // The comma expression sets `error` and returns false in one statement.
            if (!toInt(v, l->lo, l->hi, n)) return error = "bad value " + v + " for " + a, false;
            o.limits.*l->field = static_cast<int>(n);
            continue;
        }
        auto port = [&](int& field) {
            // Zero is accepted: it asks for any free port, or for the data port to follow the
            // quote port.
            if (!toInt(v, 0, 65535, n)) return error = "bad port " + v, false;
            field = static_cast<int>(n);
            return true;
        };
        if (a == "--listen") o.listen = v;
        else if (a == "--trade-port") { if (!port(o.tradePort)) return false; }
        else if (a == "--tick-port") { if (!port(o.tickPort)) return false; }
        else if (a == "--data-port") { if (!port(o.dataPort)) return false; }
        else if (a == "--news-port") { if (!port(o.newsPort)) return false; }
        else if (a == "--db") o.db = v;
        else if (a == "--seed") {
            // A negative seed or one above 2^62 is rejected.
            if (!toInt(v, 0, (1ll << 62), n)) return error = "bad seed " + v, false;
            o.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--config") {
            o.config = v;
            // Keys read from the file override anything given before --config; options after it
            // override the file.
            if (!applyConfig(v, o, error)) return false;
        } else if (a == "--write-distribution") o.writeDistribution = v;
        else if (a == "--tick-interval") {
            // Zero stops the timed market walk.
            if (!toInt(v, 0, 60000, n)) return error = "bad interval " + v, false;
            o.tickIntervalMs = static_cast<int>(n);
        } else if (a == "--broadcast-seconds") {
            // Zero leaves broadcasts to the admin command only.
            if (!toInt(v, 0, 86400, n)) return error = "bad interval " + v, false;
            o.broadcastSeconds = static_cast<int>(n);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

} // namespace zepora::dealer
