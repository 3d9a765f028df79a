// quotes and bars: the two market-data links, as the terminal's tick store and bar series use them.
#include "Commands.h"
#include "JsonOut.h"

#include "model/BarProtocol.h"
#include "model/TChartDataContainer.h"
#include "model/TNetDataLink.h"
#include "model/TTickUpdateObserver.h"
#include "session/TAppDM.h"

#include <QDeadlineTimer>

#include <climits>
#include <cmath>

namespace zepora::cli {

namespace {

// A whole number from lo to hi.
int wholeNumber(const CommandArgs& args, const std::string& text, const char* name, int lo, int hi)
{
    // Inclusive bounds; the trunc comparison rejects fractions. With lo 0, "5.5" and "-1" both
    // throw.
    const double d = args.number(text, name);
    if (d != std::trunc(d) || d < lo || d > hi)
        throw UsageError(std::string("bad ") + name + " (a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + "): " + text);
    return static_cast<int>(d);
}

// An absent option yields `def` unchecked; a given one must be a whole number from 0 to `hi`. The
// name gets "--" for the message.
int intOption(const CommandArgs& args, const char* name, int def, int hi = INT_MAX)
{
    auto v = args.option(name);
    return v ? wholeNumber(args, *v, (std::string("--") + name).c_str(), 0, hi) : def;
}

// A quote stream longer than a day is a service, not a command.
constexpr int kMaxQuoteSeconds = 86400;

} // namespace

// Symbol goes through text(), so the code-page bytes come out as UTF-8.
void PrintTick(const model::TTickRec& t)
{
    JsonLine()
        .text("Symbol", t.SymbolText())
        .number("Bid", t.Bid)
        .number("Ask", t.Ask)
        .number("High", t.High)
        .number("Low", t.Low)
        .integer("Time", t.Time)
        .integer("Flag", t.Flag)
        .print();
}

// --count 0 means no count limit. --seconds defaults to 10 without a count and to 0 with one, and
// 0 seconds falls back to the global timeout. Example: `quotes --count 5` waits up to the global
// timeout for five ticks.
int RunQuotes(CliContext& ctx, const CommandArgs& args)
{
    auto& dm = ctx.dm();
    const int count = intOption(args, "count", 0);
    const int seconds = intOption(args, "seconds", count > 0 ? 0 : 10, kMaxQuoteSeconds);
    int printed = 0;
    model::TTickUpdateObserver observer;
    // The observer stays registered until after disconnecting, so ticks past the count are ignored
    // here rather than printed.
    observer.OnTick = [&](model::TTickUpdateObserver&, const model::TTickRec& t) {
        if (count > 0 && printed >= count) return;
        PrintTick(t);
        ++printed;
    };
    dm.Ticks->AddObserver(&observer);
    dm.ConnectQuotes(true);
    // The observer is removed before returning, so the tick store keeps no pointer to this local.
    const bool connected = dm.Ticks->Link() && dm.Ticks->Link()->IsConnected();
    if (!connected) {
        dm.Ticks->RemoveObserver(&observer);
        PrintError(ctx.noConnectionMessage());
        return kFailed;
    }
    const int limitMs = seconds > 0 ? seconds * 1000 : ctx.options().timeoutMs;
    // Without a count the predicate is always false, so the wait runs the whole limit, 10 s by
    // default. With a count it ends as soon as enough ticks are printed.
    ctx.waitFor([&] { return count > 0 && printed >= count; }, limitMs);
    dm.ConnectQuotes(false);
    dm.Ticks->RemoveObserver(&observer);
    // Only with a count: fewer ticks than asked within the limit is a failure, even though the
    // received ticks were already printed.
    if (count > 0 && printed < count) {
        PrintError(ctx.noConnectionMessage());
        return kFailed;
    }
    return kOk;
}

int RunBars(CliContext& ctx, const CommandArgs& args)
{
    auto& dm = ctx.dm();
    const std::string symbol = args.positionalAt(0, "SYMBOL");
    const std::string periodText = args.positionalAt(1, "PERIOD");
    // The 1..43200 bounds reject fractions and negatives first; IsBarPeriod then allows only the
    // listed periods.
    const int period = wholeNumber(args, periodText, "PERIOD", 1, 43200);
    if (!model::IsBarPeriod(period))
        throw UsageError("bad PERIOD (one of 1 5 15 30 60 240 1440 10080 43200): " + periodText);
    const int count = intOption(args, "count", 0);
    model::TProductItem* product = dm.Products->ProductBySymbol(symbol);
    const std::string feedSymbol = product && !product->DSymbol.empty() ? product->DSymbol : symbol;

    model::TChartDataContainer series;
    series.Symbol = symbol;
    series.DayStartOffset = session::TAppDM::DayStartOffset();
    series.SetLinkFactory(model::ChartDataLinkFactory());
    auto& s = series.LinkSettings;
    const auto& c = *dm.Config;
    s.Host = c.TickCenter_Host;
    s.Port = c.TickCenter_Port;
    s.ProxyType = static_cast<std::uint8_t>(c.ProxyIs);
    s.ProxyHost = c.ProxyHost;
    s.ProxyPort = c.ProxyPort;
    s.ProxyUser = c.ProxyUser;
    s.ProxyPassword = c.ProxyPassword;
    // Prices default to 4 digits when the symbol matches no product.
    series.SetRequest(model::MakeBarRequest(feedSymbol, period,
                                            product ? product->Digit : 4, dm.SysParams->GetServerTimeZone()));
    bool loaded = false;
    series.OnDataLoaded = [&](model::TChartDataContainer&) { loaded = true; };
    // A request that cannot be sent and a load that does not finish in time both report the
    // no-connection message.
    if (!series.RequestHistory() || !ctx.waitFor([&] { return loaded; }, ctx.options().timeoutMs)) {
        PrintError(ctx.noConnectionMessage());
        return kFailed;
    }
    // Keeps the last `count` bars: with 500 loaded and --count 100, output starts at index 400. A
    // count of 0, or one at least as large as BarCount, prints all.
    const int first = count > 0 && series.BarCount() > count ? series.BarCount() - count : 0;
    for (int i = first; i < series.BarCount(); ++i) {
        const model::TChartData* b = series.BarAt(i);
        JsonLine()
            .integer("Time", b->Time)
            .number("Open", b->Open)
            .number("High", b->High)
            .number("Low", b->Low)
            .number("Close", b->Close)
            .number("Volume", b->Volume)
            .print();
    }
    return kOk;
}

} // namespace zepora::cli
