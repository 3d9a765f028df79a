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

const char* const kUsageText =
    "usage: zepora-cli [--host H] [--trade-port N] [--tick-port N] [--data-host H] [--data-port N]\n"
    "                  [--proxy TYPE://[USER:PASS@]HOST:PORT] [--timeout-ms N] --user ID\n"
    "                  [--password PW | --password-file FILE] [--live] COMMAND [ARGS]\n"
    "       zepora-cli --help | --version\n"
    "commands: account | products | positions | pending | history FROM TO |\n"
    "          buy|sell SYMBOL QTY [--stop P] [--limit P] [--at PRICE] | close BILLID [QTY] |\n"
    "          modify BILLID [--stop P] [--limit P] | cancel BILLID | passwd NEW |\n"
    "          quotes [--count N] [--seconds S] | bars SYMBOL PERIOD [--count N] |\n"
    "          register --name N --id-card X --area A --phone P --mobile M --email E --address AD |\n"
    "          statement customer|activity --from DATE --to DATE --format pdf|html|csv|txt|rtf --out FILE |\n"
    "          chart SYMBOL [--period P] [--bars N] [--indicators NAME,NAME] [--size WxH]\n"
    "                [--language chs|cht|en] --out FILE.png\n"
    "password: --password, else the first line of --password-file, else ZEPORA_PASSWORD, else asked for\n"
    "          when standard input is a terminal\n"
    "PERIOD: bar minutes, one of 1 5 15 30 60 240 1440 10080 43200\n"
    "exit codes: 0 success, 1 the operation failed, 2 usage error\n";

using Runner = int (*)(CliContext&, const CommandArgs&);

const std::map<std::string, Runner>& runners()
{
    static const std::map<std::string, Runner> table = {
        {"account", RunQuery}, {"products", RunQuery}, {"positions", RunQuery}, {"pending", RunQuery},
        {"history", RunQuery}, {"buy", RunOrder},       {"sell", RunOrder},      {"close", RunOrder},
        {"modify", RunChange}, {"cancel", RunChange},   {"passwd", RunPasswd},   {"quotes", RunQuotes},
        {"bars", RunBars},     {"register", RunRegister},
        {"statement", RunStatement}, {"chart", RunChart},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    const auto app = MakeApplication(argc, argv);
    zepora::core::PinNumericLocale();
    GlobalOptions global;
    CommandArgs args;
    try {
        ParseCommandLine(argc, argv, global, args);
        if (global.help || global.version) {
            std::cout << (global.help ? std::string(kUsageText) : zepora::core::VersionLine("zepora-cli") + "\n");
            return kOk;
        }
        auto it = runners().find(args.command);
        if (it == runners().end()) throw UsageError("unknown command " + args.command);
        if (args.command != "register") {
            if (global.user.empty()) throw UsageError("--user is required");
            ResolvePassword(global);
        }

        CliContext ctx(global);
        if (args.command != "register" && !ctx.signInAndLoad()) return kFailed;
        const int rc = it->second(ctx, args);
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
