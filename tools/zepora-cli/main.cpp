// zepora-cli: a headless client for scripting against a dealer (sign in, query, trade, stream quotes).
#include "CliContext.h"
#include "Commands.h"

#include "core/DebugLog.h"
#include "core/NumberFormat.h"
#include "core/Version.h"

#include <QCoreApplication>

#include <iostream>
#include <map>

using namespace zepora::cli;

namespace {

// Printed for --help and after every usage error.
const char* const kUsageText =
    "usage: zepora-cli [--host H] [--trade-port N] [--tick-port N] [--data-host H] [--data-port N]\n"
    "                  [--proxy TYPE://[USER[:PASS]@]HOST:PORT [--proxy-password-file FILE]]\n"
    "                  [--timeout-ms N] --user ID\n"
    "                  [--password PW | --password-file FILE] [--live] COMMAND [ARGS]\n"
    "       zepora-cli --help | --version\n"
    "commands: account | products | positions | pending | history FROM TO |\n"
    "          buy|sell SYMBOL QTY [--stop P] [--limit P] [--at PRICE] | close BILLID [QTY] |\n"
    "          modify BILLID [--stop P] [--limit P] | cancel BILLID | passwd NEW |\n"
    "          quotes [--count N] [--seconds S] | bars SYMBOL PERIOD [--count N] |\n"
    "          register --name N --id-card X --area A --phone P --mobile M --email E --address AD |\n"
    "          statement customer|activity --from DATE --to DATE --format pdf|html|csv|txt|rtf --out FILE |\n"
    "          alert SYMBOL (--above|--below) PRICE [--side bid|ask] [--timeout SECONDS] |\n"
    "          alerts list | alerts add SYMBOL (--above|--below) PRICE [--side bid|ask] [--note TEXT] |\n"
    "          alerts delete ID |\n"
    "          chart SYMBOL [--period P] [--bars N] [--indicators NAME,NAME] [--size WxH]\n"
    "                [--language chs|cht|en] --out FILE.png\n"
    "password: --password, else the first line of --password-file, else ZEPORA_PASSWORD, else asked for\n"
    "          when standard input is a terminal\n"
    "proxy password: PASS in --proxy, else the first line of --proxy-password-file, else\n"
    "          ZEPORA_PROXY_PASSWORD\n"
    "PERIOD: bar minutes, one of 1 5 15 30 60 240 1440 10080 43200\n"
    "alert: waits until the watched price (bid by default) is at or beyond PRICE and prints that tick;\n"
    "       --timeout 0 (the default) waits for ever\n"
    "alerts: the user's price alerts in the terminal's data folder; needs --user, no password or connection\n"
    "exit codes: 0 success, 1 the operation failed, 2 usage error, 3 alert timed out\n";

using Runner = int (*)(CliContext&, const CommandArgs&);

// Built once, on first call. Several commands share one runner, which tells them apart by
// args.command.
const std::map<std::string, Runner>& runners()
{
    static const std::map<std::string, Runner> table = {
        {"account", RunQuery}, {"products", RunQuery}, {"positions", RunQuery}, {"pending", RunQuery},
        {"history", RunQuery}, {"buy", RunOrder},       {"sell", RunOrder},      {"close", RunOrder},
        {"modify", RunChange}, {"cancel", RunChange},   {"passwd", RunPasswd},   {"quotes", RunQuotes},
        {"bars", RunBars},     {"register", RunRegister},
        {"statement", RunStatement}, {"alert", RunAlert}, {"alerts", RunAlerts}, {"chart", RunChart},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is made before the full parse, because MakeApplication chooses its
    // type from the command.
    const auto app = MakeApplication(argc, argv);
    zepora::core::PinNumericLocale();
    GlobalOptions global;
    CommandArgs args;
    try {
        ParseCommandLine(argc, argv, global, args);
        // --help and --version are answered before the command lookup and the --user check, so
        // they need no account.
        if (global.help || global.version) {
            std::cout << (global.help ? std::string(kUsageText) : zepora::core::VersionLine("zepora-cli") + "\n");
            return kOk;
        }
        auto it = runners().find(args.command);
        // An unknown command is a usage error: the message and the usage text, exit 2.
        if (it == runners().end()) throw UsageError("unknown command " + args.command);
        // The proxy password is resolved for every command, including the two that make no
        // connection.
        ResolveProxyPassword(global);
        // register and alerts take no password and do not sign in; register also needs no --user.
        const bool offline = args.command == "register" || args.command == "alerts";
        if (args.command != "register" && global.user.empty()) throw UsageError("--user is required");
        if (!offline) ResolvePassword(global);

        CliContext ctx(global);
        if (!offline && !ctx.signInAndLoad()) return kFailed;
        const int rc = it->second(ctx, args);
        // A session ended by the server turns even a successful command into a failure.
        if (ctx.sessionEnded()) {
            std::cerr << "session ended by the server" << std::endl;
            return kFailed;
        }
        return rc;
    } catch (const UsageError& e) {
        std::cerr << "zepora-cli: " << e.what() << "\n" << kUsageText;
        return kUsage;
    } catch (const std::exception& e) {
        zepora::core::WriteLog(std::string("zepora-cli: ") + e.what());
        std::cerr << "zepora-cli: " << e.what() << std::endl;
        return kFailed;
    }
}
