// chart_interaction: what a user's gestures cost on a chart with a long history. A 1920×1080 chart of
// 15,000 one-minute bars at the default spacing, five panes (candlesticks with MA, MACD, KDJ, RSI, CCI), a
// trend line drawn on the price pane, the board and the crosshair on. Each benchmark does one gesture and
// brings the chart's image up to date:
//   full repaint        - everything painted again (Render)
//   crosshair move      - the mouse moves between two points over the price pane
//   scroll step         - the view moves one bar left or right (a drag of one pixel)
//   zoom step           - one zoom in or out (the wheel)
//   tick on the last bar - the last bar's high, low and close change and the panes are computed again
// Prints one line each with the median CPU time of the repetitions, then each as a share of the full
// repaint of the same run. BM_TickRunOnly times the tick's computation of the five panes alone (no
// paint): the part of a tick the painting cannot save.
#include "chart/control/TGP.h"
#include "core/DebugLog.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "formula/paint/TGSPainter.h"

#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace zepora;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBars = 15000;

struct Bars {
    std::vector<double> date, time, open, high, low, close;
    Bars()
    {
        double c = 1950;
        for (int i = 0; i < kBars; ++i) {
            const double o = c;
            c += std::sin(i * 0.37) * 0.8 + std::cos(i * 0.011) * 0.5;
            const int minute = i % 1440;
            date.push_back(20261201 + i / 1440);
            time.push_back(minute / 60 * 100 + minute % 60);
            open.push_back(o);
            close.push_back(c);
            high.push_back(std::max(o, c) + 0.4);
            low.push_back(std::min(o, c) - 0.4);
        }
    }
};

struct Chart {
    QWidget host;
    chart::TGP* gp;
    formula::TIndicators lib;
    Bars bars;

    Chart()
    {
        host.resize(kWidth, kHeight);
        gp = new chart::TGP(&host);
        gp->resize(kWidth, kHeight);
        formula::LoadDefaultIndicators(lib);
        gp->SetIndicatorLibrary(&lib);
        gp->SetShowBoard(true);
        gp->SetZhouQi(chart::TWeekStyle::wsMin1);
        gp->SetStkName("XAUUSD");
        gp->LoadSeries("date", bars.date.data(), kBars, false);
        gp->LoadSeries("time", bars.time.data(), kBars, false);
        gp->LoadSeries("open", bars.open.data(), kBars, false);
        gp->LoadSeries("high", bars.high.data(), kBars, false);
        gp->LoadSeries("low", bars.low.data(), kBars, false);
        gp->LoadSeries("close", bars.close.data(), kBars, true);
        for (const char* name : {"MA", "MACD", "KDJ", "RSI", "CCI"})
            gp->AddIndicator(name, false);
        gp->ApplyTemplate();
        model::TTickRec tick;
        tick.SetSymbol("XAUUSD");
        tick.Bid = bars.close.back();
        tick.Ask = tick.Bid + 0.5;
        tick.Flag = 1;
        gp->SetLastTick(tick);
        host.show();
        gp->setFocus();
        gp->Render();
        drawTrendLine();
        gp->SetShowCursor(true);
        move(QPoint(900, 300));
        gp->Render();
    }

    void drawTrendLine()
    {
        gp->StartDrawing(2, QColor());
        mouse(QEvent::MouseButtonPress, QPoint(400, 250));
        move(QPoint(1200, 150));
        mouse(QEvent::MouseButtonRelease, QPoint(1200, 150));
    }

    void mouse(QEvent::Type type, QPoint at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, gp->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gp, &event);
    }

    void move(QPoint at) { mouse(QEvent::MouseMove, at); }

    bool ready() const { return gp->TechWindows() == 5 && gp->Painter(0).Lines.size() == 1 && gp->VisibleBars() > 300; }
};

// Made after the application object and gone before it.
std::unique_ptr<Chart> g_chart;

Chart& chartOnce()
{
    if (!g_chart)
        g_chart = std::make_unique<Chart>();
    return *g_chart;
}

void check(benchmark::State& state, const Chart& c)
{
    if (!c.ready())
        state.SkipWithError("the chart is not set up as described");
}

void BM_FullRepaint(benchmark::State& state)
{
    Chart& c = chartOnce();
    for (auto _ : state) {
        c.gp->Render();
        benchmark::DoNotOptimize(c.gp->Image().constBits());
    }
    check(state, c);
}

void BM_CrosshairMove(benchmark::State& state)
{
    Chart& c = chartOnce();
    int k = 0;
    for (auto _ : state) {
        c.move((++k & 1) ? QPoint(903, 304) : QPoint(900, 300));
        benchmark::DoNotOptimize(c.gp->Image().constBits());
    }
    check(state, c);
}

void BM_ScrollStep(benchmark::State& state)
{
    Chart& c = chartOnce();
    const int left = c.gp->LeftBar();
    int k = 0;
    for (auto _ : state) {
        c.gp->SetLeftBar((++k & 1) ? left - 1 : left);
        benchmark::DoNotOptimize(c.gp->Image().constBits());
    }
    c.gp->SetLeftBar(left);
    c.gp->Image();
    check(state, c);
}

void BM_ZoomStep(benchmark::State& state)
{
    Chart& c = chartOnce();
    int k = 0;
    for (auto _ : state) {
        if (++k & 1)
            c.gp->ZoomIn();
        else
            c.gp->ZoomOut();
        benchmark::DoNotOptimize(c.gp->Image().constBits());
    }
    if (k & 1)
        c.gp->ZoomOut();
    c.gp->Image();
    check(state, c);
}

void BM_TickOnLastBar(benchmark::State& state)
{
    Chart& c = chartOnce();
    const double close = c.bars.close.back();
    const double open = c.bars.open.back();
    const chart::TGP::PaintCounts before = c.gp->Counts();
    int k = 0;
    for (auto _ : state) {
        // The price moves within the bar's own range, as most ticks do.
        const double price = close + ((++k & 1) ? 0.1 : -0.1);
        c.gp->UpdateSeries("high", false, false, std::max({open, close, price}) + 0.4);
        c.gp->UpdateSeries("low", false, false, std::min({open, close, price}) - 0.4);
        c.gp->UpdateSeries("close", false, true, price);
        benchmark::DoNotOptimize(c.gp->Image().constBits());
    }
    // How many of the five panes a tick painted in part, on average.
    state.counters["panes in part"] =
        static_cast<double>(c.gp->Counts().partPanes - before.partPanes) / static_cast<double>(k);
    check(state, c);
}

void BM_TickRunOnly(benchmark::State& state)
{
    Chart& c = chartOnce();
    const double close = c.bars.close.back();
    int k = 0;
    for (auto _ : state) {
        const double price = close + ((++k & 1) ? 0.1 : -0.1);
        c.gp->UpdateSeries("close", false, true, price);
        benchmark::DoNotOptimize(&c.gp->Engine(0));
    }
    c.gp->Image();
}
BENCHMARK(BM_TickRunOnly)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CrosshairMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TickOnLastBar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    core::SetLogFilePath("/dev/null");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct {
        const char* name;
        const char* line;
    } kLines[] = {{"BM_FullRepaint", "full repaint"},
                  {"BM_CrosshairMove", "crosshair move"},
                  {"BM_ScrollStep", "scroll step"},
                  {"BM_ZoomStep", "zoom step"},
                  {"BM_TickOnLastBar", "tick on the last bar"}};
    const auto full = reporter.medians.find("BM_FullRepaint");
    for (const auto& l : kLines)
        if (const auto it = reporter.medians.find(l.name); it != reporter.medians.end())
            std::printf("%s: %.0f us\n", l.line, it->second);
    if (full != reporter.medians.end() && full->second > 0)
        for (const auto& l : kLines)
            if (const auto it = reporter.medians.find(l.name); it != reporter.medians.end() && it != full)
                std::printf("%s / full repaint: %.0f%%\n", l.line, 100 * it->second / full->second);
    g_chart.reset();
    benchmark::Shutdown();
    return 0;
}
