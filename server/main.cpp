/*
 * Parses the command line, answers the help, version and distribution-writing modes without
 * serving, then starts the dealer and runs the Qt event loop. Stop signals reach the loop through
 * a pipe, and operator commands come as lines on standard input; both end the loop with quit,
 * after which the dealer is shut down. The "ready" line on standard output is printed only after
 * the dealer has started.
 */
#include "server/Dealer.h"
#include "server/DealerOptions.h"
#include "server/DistributionWriter.h"

#include "core/NumberFormat.h"
#include "core/Version.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace zepora::dealer;

namespace {
int g_signalPipe[2] = {-1, -1};

// Runs as a signal handler, so it only writes one byte to the pipe; the notifier set up in
// stopOnSignals reads it inside the event loop.
void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop once the event that runs now is done, so a change of an
// account in progress commits (or rolls back) whole before the store closes.
bool stopOnSignals(QCoreApplication& app)
{
    if (::pipe(g_signalPipe) != 0) return false;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        // Only the first signal is acted on; quit has already been asked for.
        notifier->setEnabled(false);
        std::fprintf(stderr, "zepora-dealer: stopping on a signal\n");
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

// Operator commands, one per line on standard input.
void watchStdin(Dealer& dealer, QCoreApplication& app)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    // Holds the bytes of an unfinished line across reads, for the whole run.
    auto* pending = new std::string;
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&dealer, notifier, pending] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            notifier->setEnabled(false); // end of input: keep serving
            return;
        }
        pending->append(buf, static_cast<std::size_t>(n));
        // Once more than 65536 bytes are pending, they are discarded, which bounds memory for
        // input without line ends.
        if (pending->size() > 65536) pending->clear();
        for (std::size_t eol; (eol = pending->find('\n')) != std::string::npos;) {
            std::string line = pending->substr(0, eol);
            pending->erase(0, eol + 1);
            // Strips a trailing carriage return, so lines ending in CRLF match commands too.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            // Ends the loop like a signal does; lines after it in the same read are not run.
            if (line == "quit") {
                QCoreApplication::quit();
                return;
            }
            // Each answer is flushed at once, so a process driving standard input sees it without
            // waiting for the buffer.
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
        // Exit code 2 for bad arguments; failures after parsing use 1.
        std::fprintf(stderr, "zepora-dealer: %s\n%s", error.c_str(), DealerUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", DealerUsage().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", zepora::core::VersionLine("zepora-dealer").c_str());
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
    // The application object is made only here, so the modes above run without an event loop.
    QCoreApplication app(argc, argv);
    zepora::core::PinNumericLocale();
    // A write to a closed peer socket then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (!stopOnSignals(app)) std::fprintf(stderr, "zepora-dealer: cannot watch SIGTERM and SIGINT\n");
    Dealer dealer(options);
    if (!dealer.start(error)) {
        std::fprintf(stderr, "zepora-dealer: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "zepora-dealer listening on %s: trading %u, quotes %u, chart data %u, news %u\n",
                 options.listen.c_str(), dealer.tradePort(), dealer.tickPort(), dealer.dataPort(), dealer.newsPort());
    std::fprintf(stderr, "practice accounts: DEMO1 / demo1 ... DEMO5 / demo5; live account: LIVE1 / live1\n");
    // A line for programs on standard output, flushed, with the trading, quote, chart-data and
    // news ports in that order; messages for people go to standard error.
    std::printf("ready %u %u %u %u\n", dealer.tradePort(), dealer.tickPort(), dealer.dataPort(), dealer.newsPort());
    std::fflush(stdout);
    watchStdin(dealer, app);
    const int rc = app.exec();
    // Runs after the loop has returned, so no event is in progress when the store closes.
    dealer.shutdown();
    std::fprintf(stderr, "zepora-dealer: stopped, store closed\n");
    return rc;
}
