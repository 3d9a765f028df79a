#include "server/Dealer.h"
#include "server/DealerOptions.h"
#include "server/DistributionWriter.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace zepora::dealer;

namespace {
// Operator commands, one per line on standard input.
void watchStdin(Dealer& dealer, QCoreApplication& app)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    auto* pending = new std::string;
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&dealer, notifier, pending] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            notifier->setEnabled(false); // end of input: keep serving
            return;
        }
        pending->append(buf, static_cast<std::size_t>(n));
        if (pending->size() > 65536) pending->clear();
        for (std::size_t eol; (eol = pending->find('\n')) != std::string::npos;) {
            std::string line = pending->substr(0, eol);
            pending->erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            if (line == "quit") {
                QCoreApplication::quit();
                return;
            }
            std::printf("%s\n", dealer.adminCommand(line).c_str());
            std::fflush(stdout);
        }
    });
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    DealerOptions options;
    std::string error;
    if (!ParseDealerOptions(args, options, error)) {
        std::fprintf(stderr, "zepora-dealer: %s\n%s", error.c_str(), DealerUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", DealerUsage().c_str());
        return 0;
    }
    if (!options.writeDistribution.empty()) {
        if (!WriteDistribution(options, options.writeDistribution, error)) {
            std::fprintf(stderr, "zepora-dealer: %s\n", error.c_str());
            return 1;
        }
        std::printf("distribution written to %s\n", options.writeDistribution.c_str());
        return 0;
    }
    QCoreApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    Dealer dealer(options);
    if (!dealer.start(error)) {
        std::fprintf(stderr, "zepora-dealer: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "zepora-dealer listening on %s: trading %u, quotes %u, chart data %u, news %u\n",
                 options.listen.c_str(), dealer.tradePort(), dealer.tickPort(), dealer.dataPort(), dealer.newsPort());
    std::fprintf(stderr, "practice accounts: DEMO1 / demo1 ... DEMO5 / demo5; live account: LIVE1 / live1\n");
    std::printf("ready %u %u %u %u\n", dealer.tradePort(), dealer.tickPort(), dealer.dataPort(), dealer.newsPort());
    std::fflush(stdout);
    watchStdin(dealer, app);
    return app.exec();
}
