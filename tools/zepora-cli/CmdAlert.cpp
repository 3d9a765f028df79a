// alert and alerts: waiting for a price on the quote link, and the user's alerts file the terminal shares.
#include "Commands.h"

#include "core/Gbk.h"
#include "core/Paths.h"
#include "model/PriceAlertBook.h"
#include "model/TTickUpdateObserver.h"
#include "session/PriceAlertFile.h"
#include "session/TAppDM.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace zepora::cli {

namespace {

// The watched alert of `alert` and `alerts add`: SYMBOL (--above|--below) PRICE [--side bid|ask].
model::PriceAlert alertFromArgs(const CommandArgs& args)
{
    model::PriceAlert a;
    a.Symbol = core::Utf8ToGbk(args.positionalAt(0, "SYMBOL"));
    const auto above = args.option("above");
    const auto below = args.option("below");
    // Giving both options or neither is a usage error.
    if (above.has_value() == below.has_value()) throw UsageError(args.command + ": give one of --above or --below");
    a.Condition = above ? model::AlertCondition::RisesTo : model::AlertCondition::FallsTo;
    const std::string& text = above ? *above : *below;
    a.Price = args.number(text, "PRICE");
    // isfinite rejects inf and nan; zero and negative prices are rejected too.
    if (!std::isfinite(a.Price) || a.Price <= 0) throw UsageError("PRICE must be a positive number: " + text);
    // The side defaults to bid when --side is absent.
    const std::string side = args.option("side").value_or("bid");
    if (!model::ParseSide(side, a.Side)) throw UsageError("bad --side (bid or ask): " + side);
    return a;
}

void printAlert(const model::PriceAlert& a)
{
    std::cout << QJsonDocument(session::PriceAlertFile::ToJson(a)).toJson(QJsonDocument::Compact).toStdString()
              << std::endl;
}

// Seconds of --timeout; 0 = for ever.
int timeoutSeconds(const CommandArgs& args)
{
    const auto text = args.option("timeout");
    if (!text) return 0;
    const double v = args.number(*text, "--timeout");
    // The value must be whole and at most one year, so 2.5 and -1 are rejected and 3600 is
    // accepted.
    if (v != std::trunc(v) || v < 0 || v > 24 * 3600 * 365)
        throw UsageError("bad --timeout (whole seconds, 0 = for ever): " + *text);
    return static_cast<int>(v);
}

std::string alertsPath(const CliContext& ctx)
{
    // The path is built under core::DataDir() for the user, not under the context's temporary
    // home, so the file is the one the terminal reads.
    return session::PriceAlertFile::PathFor(core::DataDir(), ctx.options().user);
}

} // namespace

int RunAlert(CliContext& ctx, const CommandArgs& args)
{
    auto& dm = ctx.dm();
    const model::PriceAlert watched = alertFromArgs(args);
    const int seconds = timeoutSeconds(args);
    if (!dm.Products->ProductBySymbol(watched.Symbol)) {
        std::cerr << "zepora-cli: alert: no product " << args.positional[0] << std::endl;
        return kFailed;
    }
    // The terminal's own evaluation, so both agree on what reaching a price means.
    model::PriceAlertBook book;
    book.Add(watched);
    bool hit = false;
    model::TTickRec hitTick;
    std::vector<std::int64_t> fired;
    model::TTickUpdateObserver observer;
    observer.OnTick = [&](model::TTickUpdateObserver&, const model::TTickRec& t) {
        // After the first hit, later ticks are ignored, so hitTick stays the tick that fired the
        // alert.
        if (hit) return;
        book.OnTick(t, QDateTime::currentSecsSinceEpoch(), fired);
        if (fired.empty()) return;
        hit = true;
        hitTick = t;
    };
    // The observer is registered before quotes connect, so no tick arriving on connect is missed.
    dm.Ticks->AddObserver(&observer);
    dm.ConnectQuotes(true);
    const auto linkUp = [&] { return dm.Ticks->Link() && dm.Ticks->Link()->IsConnected(); };
    bool lost = !linkUp();
    // A timeout of 0 means no deadline.
    const QDeadlineTimer deadline = seconds > 0 ? QDeadlineTimer(seconds * 1000LL) : QDeadlineTimer::Forever;
    while (!hit && !lost && !ctx.sessionEnded() && !deadline.hasExpired()) {
        // Waits in slices of at most 1 s so a lost link is noticed promptly; with 2500 ms left the
        // slices are 1000, 1000 and 500.
        const qint64 left = deadline.isForever() ? 1000 : std::min<qint64>(1000, deadline.remainingTime());
        // The result of waitFor is not used; the loop condition checks hit, link, session and
        // deadline again.
        ctx.waitFor([&] { return hit || !linkUp(); }, static_cast<int>(std::max<qint64>(left, 1)));
        lost = !linkUp();
    }
    // Quotes are disconnected and the observer removed before any return, because the observer and
    // the lambdas it calls live on this stack frame.
    dm.ConnectQuotes(false);
    dm.Ticks->RemoveObserver(&observer);
    if (hit) {
        PrintTick(hitTick);
        return kOk;
    }
    if (lost || ctx.sessionEnded()) {
        // When the session was ended by the server, no connection message is printed here.
        if (!ctx.sessionEnded()) PrintError(ctx.noConnectionMessage());
        return kFailed;
    }
    std::cerr << "zepora-cli: alert: " << seconds << " seconds passed without the price" << std::endl;
    return kTimedOut;
}

namespace {

bool writeAlerts(const std::string& path, const std::vector<model::PriceAlert>& alerts)
{
    std::string error;
    if (session::PriceAlertFile::Write(path, alerts, error)) return true;
    std::cerr << "zepora-cli: " << error << std::endl;
    return false;
}

int addAlert(const std::string& path, std::vector<model::PriceAlert>& alerts, const CommandArgs& rest)
{
    model::PriceAlert a = alertFromArgs(rest);
    a.Note = rest.option("note").value_or("");
    // The new Id is one more than the largest stored Id, or 1 when the file is empty; e.g. Ids 2
    // and 7 give 8.
    a.Id = 1;
    for (const model::PriceAlert& b : alerts) a.Id = std::max(a.Id, b.Id + 1);
    a.Created = QDateTime::currentSecsSinceEpoch();
    alerts.push_back(a);
    if (!writeAlerts(path, alerts)) return kFailed;
    printAlert(a);
    return kOk;
}

int deleteAlert(const std::string& path, std::vector<model::PriceAlert>& alerts, const CommandArgs& rest)
{
    const std::string idText = rest.positionalAt(0, "ID");
    // The ID is parsed as a number, so "5.0" matches alert 5.
    const double id = rest.number(idText, "ID");
    const auto gone = std::remove_if(alerts.begin(), alerts.end(), [&](const auto& a) { return a.Id == id; });
    if (gone == alerts.end()) {
        std::cerr << "zepora-cli: no alert " << idText << std::endl;
        return kFailed;
    }
    alerts.erase(gone, alerts.end());
    return writeAlerts(path, alerts) ? kOk : kFailed;
}

} // namespace

int RunAlerts(CliContext& ctx, const CommandArgs& args)
{
    const std::string verb = args.positionalAt(0, "list|add|delete");
    if (verb != "list" && verb != "add" && verb != "delete")
        throw UsageError("alerts: unknown action " + verb + " (list, add or delete)");
    const std::string path = alertsPath(ctx);
    std::vector<model::PriceAlert> alerts;
    std::string error;
    // Only a damaged file stops the command; any other status goes on with whatever Read put into
    // alerts.
    if (session::PriceAlertFile::Read(path, alerts, error) == session::PriceAlertFile::Status::Damaged) {
        // Left where it is: the terminal moves it aside and tells the user when it reads it next.
        std::cerr << "zepora-cli: " << error << std::endl;
        return kFailed;
    }
    if (verb == "list") {
        for (const model::PriceAlert& a : alerts) printAlert(a);
        return kOk;
    }
    CommandArgs rest = args;
    // Dropping the verb makes SYMBOL or ID positional 0 for the helpers.
    rest.positional.erase(rest.positional.begin());
    return verb == "add" ? addAlert(path, alerts, rest) : deleteAlert(path, alerts, rest);
}

} // namespace zepora::cli
