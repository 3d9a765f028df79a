// chart SYMBOL [--period P] [--bars N] [--indicators A,B] [--size WxH] [--language chs|cht|en] --out FILE.png:
// the terminal's chart frame, fed over the chart-data link and painted without a display.
#include "Commands.h"
#include "JsonOut.h"

#include "chart/control/TGP.h"
#include "chart/tabs/ChartPeriods.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/Paths.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "model/TNetDataLink.h"
#include "model/TProducts.h"
#include "model/TTickContainer.h"
#include "serial/TSYSResources.h"

#include <QCoreApplication>
#include <QImageWriter>

#include <algorithm>
#include <cstdio>
#include <regex>

namespace zepora::cli {

namespace {

// Parsed chart options with their defaults: the 30-minute period, the single indicator "MA" and
// 1200x800 pixels. An empty language keeps the resources already loaded. parseArgs fills it and
// RunChart only reads it.
struct ChartArgs {
    std::string symbol;
    int period = 30;
    int bars = 0; // 0: as many as the width shows at the frame's scale
    std::vector<std::string> indicators{"MA"};
    int width = 1200, height = 800;
    std::string language;
    std::string out;
};

// Pictures beyond this edge are no longer a chart on a screen.
constexpr int kMaxEdge = 16384;

// Splits on commas and drops empty pieces, so "MA,,RSI," gives {"MA","RSI"} and "," gives nothing,
// which parseArgs rejects. A missing comma is clamped to the text's end. The loop ends when `from`
// passes the end: for "MA" the first pass takes "MA", then `from` is 3.
std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        if (comma > from) names.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return names;
}

// Each bad value throws UsageError. --out is checked last, so a bad option is reported before a
// missing --out.
ChartArgs parseArgs(const CommandArgs& args)
{
    ChartArgs a;
    a.symbol = args.positionalAt(0, "SYMBOL");
    if (auto p = args.option("period")) {
        const double v = args.number(*p, "--period");
        // The comparison with its int cast rejects fractions such as 30.5. IsChartPeriod then
        // limits the value to the listed periods.
        if (v != static_cast<int>(v) || !chart::IsChartPeriod(static_cast<int>(v)))
            throw UsageError("chart: bad --period (one of 1 5 15 30 60 240 1440 10080 43200): " + *p);
        a.period = static_cast<int>(v);
    }
    if (auto b = args.option("bars")) {
        const double v = args.number(*b, "--bars");
        // An explicit --bars must be 1 to 15000; 0 can only arise from leaving the option out,
        // which means the frame's own scale.
        if (v != static_cast<int>(v) || v < 1 || v > 15000) throw UsageError("chart: bad --bars (1 to 15000): " + *b);
        a.bars = static_cast<int>(v);
    }
    if (auto i = args.option("indicators")) {
        a.indicators = splitNames(*i);
        if (a.indicators.empty()) throw UsageError("chart: --indicators names no indicator");
    }
    if (auto s = args.option("size")) {
        // At most five digits per edge keeps std::stoi below 100000, so it cannot overflow before
        // the range check below.
        static const std::regex re(R"(^(\d{1,5})x(\d{1,5})$)");
        std::smatch m;
        if (!std::regex_match(*s, m, re)) throw UsageError("chart: bad --size (WxH): " + *s);
        a.width = std::stoi(m[1]);
        a.height = std::stoi(m[2]);
        if (a.width < 200 || a.height < 150 || a.width > kMaxEdge || a.height > kMaxEdge)
            throw UsageError("chart: bad --size (200x150 to 16384x16384): " + *s);
    }
    if (auto l = args.option("language")) {
        // The short codes become the names RunChart passes to TSYSResources::LanguageFilePath.
        if (*l == "chs") a.language = "Simplified";
        else if (*l == "cht") a.language = "Traditional";
        else if (*l == "en") a.language = "English";
        else throw UsageError("chart: bad --language (chs, cht or en): " + *l);
    }
    // A missing --out and an empty one are treated alike.
    a.out = args.option("out").value_or("");
    if (a.out.empty()) throw UsageError("chart: --out FILE.png is required");
    return a;
}

// Copies the tick-center address and the proxy settings from the session's config into the frame's
// series link, installs the chart-data link factory and hands over the server time zone and the
// session's tick store. RunChart calls it before Open, so the series already has its link settings
// when the frame opens.
void connectFrame(CliContext& ctx, chart::TfrmStockChart& frame)
{
    const auto& c = *ctx.dm().Config;
    model::TChartDataContainer& series = frame.Series();
    auto& s = series.LinkSettings;
    s.Host = c.TickCenter_Host;
    s.Port = c.TickCenter_Port;
    s.ProxyType = static_cast<std::uint8_t>(c.ProxyIs);
    s.ProxyHost = c.ProxyHost;
    s.ProxyPort = c.ProxyPort;
    s.ProxyUser = c.ProxyUser;
    s.ProxyPassword = c.ProxyPassword;
    // The day start offset matches the session's, as RunBars also sets it for its series.
    series.DayStartOffset = session::TAppDM::DayStartOffset();
    series.SetLinkFactory(model::ChartDataLinkFactory());
    frame.TimeZone = ctx.dm().SysParams->GetServerTimeZone();
    frame.Ticks = ctx.dm().Ticks.get();
}

// The newest `bars` bars across the panes' width: the scale is the pixels a bar gets.
void showNewest(chart::TGP& gp, int bars)
{
    // Both axis strips are taken off the panes' width. The floor of 1 keeps the plot width
    // positive. Example: a 1000-pixel plot with 200 bars gets scale 5. With 1000 bars the scale is
    // clamped up to 2, so only about 500 bars fit. With 10 bars it is clamped down to 64.
    const int axes = 2 * chart::TGP::kAxisWidth;
    const int plot = std::max(gp.PanesWidth() - axes, 1);
    gp.SetScale(std::clamp(plot / std::max(bars, 1), 2, 64));
}

// The board shows the live quote as the terminal's does; without one in a few seconds it stays empty.
void showQuote(CliContext& ctx, chart::TfrmStockChart& frame)
{
    // Quotes stay connected only for this wait, at most 3 s or the global timeout if that is
    // shorter. They are disconnected whether or not a tick came.
    auto& dm = ctx.dm();
    dm.ConnectQuotes(true);
    model::TTickRec last;
    if (ctx.waitFor([&] { return dm.Ticks->GetLastTick(frame.ChartSymbol, last); }, std::min(3000, ctx.options().timeoutMs)))
        frame.FeedTick(last);
    dm.ConnectQuotes(false);
}

} // namespace

// Validates everything, loads the language and the indicator library, then opens the frame and
// waits for its history. It then feeds one live quote, lays the widget out, sets the scale,
// renders, grabs the picture and writes it as PNG. On success it prints one JSON line with the
// file and the bar count.
int RunChart(CliContext& ctx, const CommandArgs& args)
{
    const ChartArgs a = parseArgs(args);
    auto& dm = ctx.dm();
    // The language file is loaded before the frame is built, so the frame's texts come from the
    // chosen language.
    if (!a.language.empty()) {
        dm.Resources->FileName = serial::TSYSResources::LanguageFilePath(a.language);
        dm.Resources->LoadFromFile();
    }
    formula::TIndicators library;
    // The tool's home holds no edited library: the shipped one draws the chart.
    formula::LoadIndicatorsOrDefaults(library, core::JoinPath({core::DataDir(), "Chart.ind"}));
    // Every indicator name is checked against the library before any connection is made, so an
    // unknown name is a usage error (exit 2).
    for (const std::string& name : a.indicators)
        if (!library.Find(name)) throw UsageError("chart: no indicator " + name + " in the library");

    model::TProductItem* product = dm.Products->ProductBySymbol(a.symbol);
    // The feed uses the product's DSymbol when it has one. The title uses the product's name, or
    // the symbol itself when no product matches.
    const std::string feed = product && !product->DSymbol.empty() ? product->DSymbol : a.symbol;
    const std::string name = product ? dm.Products->GetSymbolName(a.symbol) : a.symbol;

    chart::TfrmStockChart frame;
    frame.resize(a.width, a.height);
    connectFrame(ctx, frame);
    frame.Chart->Resources = dm.Resources.get();
    frame.Chart->SetIndicatorLibrary(&library);
    for (const std::string& indicator : a.indicators)
        frame.Chart->AddIndicator(indicator, false);
    // OnLoaded sets the flag that waitFor polls. If the history is not loaded within the global
    // timeout, the command fails with the no-connection message.
    bool loaded = false;
    frame.OnLoaded = [&](chart::TfrmStockChart&) { loaded = true; };
    // Without a known product, prices are shown with 4 digits.
    frame.Open(name, a.symbol, a.period, product ? product->Digit : 4, feed);
    if (!ctx.waitFor([&] { return loaded; }, ctx.options().timeoutMs)) {
        PrintError(ctx.noConnectionMessage());
        return kFailed;
    }
    showQuote(ctx, frame);
    // show() and processEvents() give the widget its laid-out size first; showNewest needs that
    // size from PanesWidth.
    frame.show();
    QCoreApplication::processEvents();
    if (a.bars > 0) showNewest(*frame.Chart, a.bars);
    frame.Chart->Render();
    QImage picture = frame.Chart->grab().toImage();
    // A scaled screen (QT_SCALE_FACTOR) paints more pixels than asked for; the file has the size asked for.
    if (picture.size() != QSize(a.width, a.height))
        picture = picture.scaled(a.width, a.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImageWriter writer(QString::fromStdString(a.out), "png");
    if (!writer.write(picture)) {
        std::fprintf(stderr, "zepora-cli: %s: %s\n", a.out.c_str(), qPrintable(writer.errorString()));
        return kFailed;
    }
    // The width may hold more bars than were loaded, so the smaller of the two counts is reported.
    const int shown = std::min(frame.Chart->VisibleBars(), frame.Chart->BarCount());
    JsonLine().utf8("file", a.out).integer("bars", shown).print();
    return kOk;
}

} // namespace zepora::cli
