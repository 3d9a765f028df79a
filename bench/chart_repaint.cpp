// chart_repaint: a 1600×900 chart of 1500 bars at a spacing of one pixel (1375 of them visible, as many
// as fit beside the 120-pixel board), three panes (candlesticks with MA, MACD, KDJ), the board and the
// crosshair, repainted whole into the control's image. The reference draws the same primitives with bare
// QPainter calls from the same values: pane backgrounds, frames, dotted grid lines with their labels,
// titles and legends, one wick and body per bar, the indicator lines as polylines, the date axis, the
// extremes, the last price line, the board's texts and boxes and the crosshair. It is the straight code a
// person would write for this one picture: one pass per series, points in a reused buffer.
// Prints "chart repaint: N us per frame" (median CPU time of the repetitions), the reference's figure
// and the ratio.
#include "chart/control/TGP.h"
#include "core/DebugLog.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "formula/runtime/TGS.h"

#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace zepora;

namespace {

// Canvas size in pixels, shared by the chart control and the reference image so both paint the
// same area.
constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kBars = 1500;
// Board width in pixels, given to the control and used for the reference's board strip, so the
// plots get 1600 - 120 = 1480 pixels.
constexpr int kBoard = 120;

// A deterministic bar series: each bar opens at the previous close, so both benchmarks and every
// run see the same prices.
struct Bars {
    std::vector<double> date, time, open, high, low, close;
    Bars()
    {
        double c = 1950;
        for (int i = 0; i < kBars; ++i) {
            const double o = c;
            c += std::sin(i * 0.37) * 3 + std::cos(i * 0.05) * 2;
            // The date value rises by one every 48 bars and wraps after 28 steps.
            date.push_back(20260101 + i / 48 % 28);
            // Half-hour steps written as hhmm: bar 3 gives 1 * 100 + 30 = 130, shown as 01:30 on
            // the reference's axis.
            time.push_back((i % 48) / 2 * 100 + (i % 2) * 30);
            open.push_back(o);
            close.push_back(c);
            // Wicks reach 1.5 beyond the body on both sides.
            high.push_back(std::max(o, c) + 1.5);
            low.push_back(std::min(o, c) - 1.5);
        }
    }
};

// Built once on first call and shared by BM_Chart and Reference, so both draw exactly the same
// values.
const Bars& bars()
{
    static const Bars b;
    return b;
}

// The chart as the terminal shows it, repainted whole.
void BM_Chart(benchmark::State& state)
{
    QWidget host;
    host.resize(kWidth, kHeight);
    // Parented to host, so Qt deletes the control when host goes out of scope at the end of the
    // benchmark.
    auto* gp = new chart::TGP(&host);
    gp->resize(kWidth, kHeight);
    formula::TIndicators lib;
    formula::LoadDefaultIndicators(lib);
    gp->SetIndicatorLibrary(&lib);
    gp->SetShowBoard(true);
    gp->SetBoradWidth(kBoard);
    gp->SetLineColor(QColor(181, 0, 0));
    gp->SetShowBar3d(false);
    gp->SetShowHighLow(false);
    gp->SetStkName("XAUUSD");
    const Bars& b = bars();
    gp->LoadSeries("date", b.date.data(), kBars, false);
    gp->LoadSeries("time", b.time.data(), kBars, false);
    gp->LoadSeries("open", b.open.data(), kBars, false);
    gp->LoadSeries("high", b.high.data(), kBars, false);
    gp->LoadSeries("low", b.low.data(), kBars, false);
    gp->LoadSeries("close", b.close.data(), kBars, true);
    for (const char* name : {"MA", "MACD", "KDJ"}) gp->AddIndicator(name, false);
    gp->ApplyTemplate();
    gp->SetScale(2);
    gp->ZoomOut(); // one pixel per bar
    model::TTickRec tick;
    tick.SetSymbol("XAUUSD");
    tick.Bid = b.close.back();
    tick.Ask = tick.Bid + 0.5;
    tick.Flag = 1;
    gp->SetLastTick(tick);
    gp->SetShowCursor(true);
    host.show();
    // One render before the loop, so the timed loop repaints a chart that has already been laid
    // out and painted once.
    gp->Render();
    // Puts the crosshair at x 800, the same column where the reference draws its vertical line.
    gp->CursorX = 800;
    gp->CursorY = 300;
    for (auto _ : state) {
        gp->Render();
        // Keeps the image's pixels observable so the repaint cannot be optimised away.
        benchmark::DoNotOptimize(gp->Image().constBits());
    }
    // Checked after timing: a layout showing fewer than about the expected 1375 bars marks the
    // figure as an error instead of reporting it.
    if (gp->VisibleBars() < 1300) state.SkipWithError("fewer bars visible than expected");
}

// ---- the reference: the same picture with bare QPainter calls

struct Range {
    // Starts inverted so the first value added sets both ends.
    double max = -1e300, min = 1e300;
    void add(const std::vector<double>& v, int from, int to)
    {
        for (int i = from; i < to; ++i) {
            max = std::max(max, v[static_cast<size_t>(i)]);
            min = std::min(min, v[static_cast<size_t>(i)]);
        }
    }
};

// Running-sum average: for the first n - 1 bars it divides by the bars seen so far, e.g. n = 5 at
// index 2 gives the sum of three values over 3.
std::vector<double> movingAverage(const std::vector<double>& v, int n)
{
    std::vector<double> out(v.size());
    double sum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        sum += v[i];
        // Drops the value that has just left the n-bar window.
        if (i >= static_cast<size_t>(n)) sum -= v[i - static_cast<size_t>(n)];
        out[i] = sum / static_cast<double>(std::min<size_t>(i + 1, static_cast<size_t>(n)));
    }
    return out;
}

// Seeded with the first value, then each step weights the new value 2/(n+1): for n = 12, e = (2v +
// 11e) / 13. An empty input gives an empty output.
std::vector<double> ema(const std::vector<double>& v, int n)
{
    std::vector<double> out(v.size());
    double e = v.empty() ? 0 : v[0];
    for (size_t i = 0; i < v.size(); ++i) out[i] = e = (2 * v[i] + (n - 1) * e) / (n + 1);
    return out;
}

struct Reference {
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    // Each inner vector is one line over all kBars bars; the painting uses only the visible tail.
    std::vector<std::vector<double>> price, macd, kdj; // the lines of each pane
    std::vector<QPoint> points;
    QFont font{QStringLiteral("Tahoma")};
    QFont small{QStringLiteral("Tahoma")};
    // Index of the first visible bar, 1500 - 1375 = 125; bar i is drawn at plot.left() + (i -
    // first), one pixel per bar.
    int first = kBars - 1375;

    Reference()
    {
        font.setPointSize(8);
        small.setPointSize(7);
        const Bars& b = bars();
        for (int n : {5, 10, 20, 60}) price.push_back(movingAverage(b.close, n));
        const auto s = ema(b.close, 12), l = ema(b.close, 26);
        std::vector<double> dif(s.size()), m(s.size());
        for (size_t i = 0; i < s.size(); ++i) dif[i] = s[i] - l[i];
        const auto dea = ema(dif, 9);
        // The MACD histogram value is twice the gap between DIF and DEA.
        for (size_t i = 0; i < s.size(); ++i) m[i] = (dif[i] - dea[i]) * 2;
        macd = {dif, dea, m};
        std::vector<double> k(b.close.size()), d(b.close.size()), j(b.close.size());
        double kk = 50, dd = 50;
        for (size_t i = 0; i < b.close.size(); ++i) {
            double hh = b.high[i], ll = b.low[i];
            // Nine-bar window i-8..i, clipped at the first bar.
            for (size_t q = i >= 8 ? i - 8 : 0; q <= i; ++q) {
                hh = std::max(hh, b.high[q]);
                ll = std::min(ll, b.low[q]);
            }
            // A flat window gives 50 instead of dividing by zero.
            const double rsv = hh > ll ? (b.close[i] - ll) / (hh - ll) * 100 : 50;
            // K and D start at 50 and take a third of the new value each bar; J is 3K - 2D.
            kk = (2 * kk + rsv) / 3;
            dd = (2 * dd + kk) / 3;
            k[i] = kk;
            d[i] = dd;
            j[i] = 3 * kk - 2 * dd;
        }
        kdj = {k, d, j};
    }

    // Splits the plot into height/40 bands: the price pane's plot is 450 - 16 - 8 = 426 pixels
    // high, so 10 bands of 42.6 pixels, labelled from max down to min.
    void axis(QPainter& p, const QRect& plot, const Range& r, int top)
    {
        const int k = plot.height() / 40;
        const double step = static_cast<double>(plot.height()) / k;
        char text[32];
        for (int q = 0; q <= k; ++q) {
            const int y = plot.top() + static_cast<int>(q * step);
            p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
            p.drawLine(plot.right(), y, plot.right() + 8, y);
            p.setPen(QPen(Qt::red, 1, Qt::DotLine));
            p.drawLine(0, y, plot.right(), y);
            std::snprintf(text, sizeof text, "%7.2f", r.max - q * (r.max - r.min) / k);
            p.setPen(QColor(181, 0, 0));
            // The label's baseline is kept at least 12 pixels below the pane's top.
            p.drawText(plot.right() + 6, std::max(y - 6, top + 12), QString::fromLatin1(text));
        }
    }

    // Maps each value to pixels at e pixels per unit, measured up from the plot's bottom, then
    // draws one polyline per series.
    void lines(QPainter& p, const QRect& plot, const std::vector<std::vector<double>>& series, const Range& r)
    {
        static const QColor colours[] = {Qt::white, Qt::yellow, Qt::magenta, Qt::green};
        const double e = plot.height() / (r.max - r.min);
        int c = 0;
        for (const auto& s : series) {
            // The member buffer is cleared, not freed, so after the first frame no allocation
            // happens per line.
            points.clear();
            for (int i = first; i < kBars; ++i)
                points.emplace_back(plot.left() + (i - first), plot.bottom() - static_cast<int>((s[static_cast<size_t>(i)] - r.min) * e));
            // Colours cycle through the four entries.
            p.setPen(colours[c++ % 4]);
            p.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
    }

    void pane(QPainter& p, const QRect& area, const std::vector<std::vector<double>>& series, bool candles, bool dates)
    {
        p.fillRect(area, Qt::black);
        // Leaves a 16-pixel title row, 55 pixels on the right for the axis labels, and 18 pixels
        // at the bottom when dates are drawn, 8 otherwise; the MACD pane's plot is 225 - 16 - 8 =
        // 201 pixels high.
        const QRect plot(area.left(), area.top() + 16, area.width() - 55, area.height() - 16 - (dates ? 18 : 8));
        Range r;
        // The range covers only the visible bars, and on the price pane also their highs and lows.
        for (const auto& s : series) r.add(s, first, kBars);
        const Bars& b = bars();
        if (candles) {
            r.add(b.high, first, kBars);
            r.add(b.low, first, kBars);
        }
        // Adds 0.2% of the top's magnitude as headroom, e.g. 2000 becomes 2004.
        r.max += std::fabs(r.max) * 0.002;
        p.setPen(QColor(181, 0, 0));
        p.drawRect(plot);
        axis(p, plot, r, area.top());
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(plot.left() + 2, area.top() + 12, QStringLiteral("XAUUSD(30) MA"));
        char text[48];
        int x = plot.left() + 120;
        for (const auto& s : series) {
            // Each legend shows the series' last value, which is also the last visible bar.
            std::snprintf(text, sizeof text, "V:%7.2f", s.back());
            p.drawText(x, area.top() + 12, QString::fromLatin1(text));
            x += 80;
        }
        const double e = plot.height() / (r.max - r.min);
        auto y = [&](double v) { return plot.bottom() - static_cast<int>((v - r.min) * e); };
        if (candles) {
            for (int i = first; i < kBars; ++i) {
                const size_t k = static_cast<size_t>(i);
                const int cx = plot.left() + (i - first);
                // A bar whose close equals its open counts as down.
                const bool up = b.close[k] > b.open[k];
                const QColor colour = up ? QColor(255, 80, 80) : QColor(Qt::cyan);
                p.setPen(colour);
                p.drawLine(cx, y(b.high[k]), cx, y(b.low[k]));
                const int top = y(std::max(b.open[k], b.close[k]));
                const int bottom = y(std::min(b.open[k], b.close[k]));
                // A body is at least one pixel high, so a bar with equal open and close still
                // shows.
                p.fillRect(cx, top, 1, std::max(1, bottom - top), colour);
            }
            p.setPen(QColor(192, 192, 192));
            p.drawLine(plot.left(), y(b.close.back()), plot.right(), y(b.close.back()));
            p.setPen(Qt::cyan);
            // The extreme marks carry fixed texts; only their heights follow the range.
            p.drawLine(plot.left() + 700, y(r.max), plot.left() + 760, y(r.max));
            p.drawText(plot.left() + 762, y(r.max), QStringLiteral("1999.99"));
            p.drawLine(plot.left() + 300, y(r.min), plot.left() + 360, y(r.min));
            p.drawText(plot.left() + 362, y(r.min), QStringLiteral("1900.00"));
        }
        lines(p, plot, series, r);
        if (dates) {
            p.setFont(small);
            for (int i = first; i < kBars; ++i) {
                // A short tick every 4 bars, a longer one with a time label every 8.
                if (i % 4) continue;
                const int cx = plot.left() + (i - first);
                p.setPen(QColor(181, 0, 0));
                p.drawLine(cx, plot.bottom(), cx, plot.bottom() + (i % 8 ? 3 : 5));
                if (i % 8) continue;
                const int t = static_cast<int>(b.time[static_cast<size_t>(i)]);
                // Two digits each, zero-padded: 130 becomes 01:30.
                std::snprintf(text, sizeof text, "%.2d:%.2d", t / 100, t % 100);
                p.setPen(QColor(192, 192, 192));
                p.drawText(cx + 2, plot.bottom() + 12, QString::fromLatin1(text));
            }
        }
        // The crosshair.
        p.setPen(QColor(192, 192, 192));
        // The crosshair sits 100 pixels below each pane's top, with its price box beside the axis.
        p.drawLine(plot.left(), area.top() + 100, plot.right(), area.top() + 100);
        p.setPen(Qt::white);
        p.drawLine(800, plot.top(), 800, plot.bottom());
        p.fillRect(QRect(plot.right() + 1, area.top() + 94, 54, 13), Qt::blue);
        p.drawText(QRect(plot.right() + 1, area.top() + 94, 54, 13), Qt::AlignCenter, QStringLiteral("1950.00"));
    }

    void board(QPainter& p)
    {
        // The board is the right-hand strip from x 1480 to 1599.
        const QRect area(kWidth - kBoard, 0, kBoard, kHeight);
        p.fillRect(area, Qt::black);
        p.setFont(font);
        p.setPen(Qt::yellow);
        p.drawText(QRect(area.left(), 6, kBoard, 20), Qt::AlignHCenter, QStringLiteral("XAUUSD"));
        int y = 30;
        // Antialiasing is on only for the rounded boxes and turned off again for the rows below.
        p.setRenderHint(QPainter::Antialiasing, true);
        for (const char* label : {"Sell:", "Buy:"}) {
            p.setPen(QColor(192, 192, 192));
            p.drawText(area.left() + 1, y + 10, QString::fromLatin1(label));
            QPainterPath path;
            path.addRoundedRect(QRect(area.left() + 35, y - 2, 80, 18), 5, 5);
            p.fillPath(path, QColor(72, 72, 72));
            p.setPen(QColor(178, 188, 192));
            p.drawPath(path);
            p.setPen(QColor(255, 60, 60));
            p.drawText(QRect(area.left() + 35, y - 2, 80, 18), Qt::AlignCenter, QStringLiteral("1950.16"));
            y += 24;
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const char* row : {"High: 1951", "Low: 1949", "Time: 10:00:00", "Open: 1950", "High: 1951", "Low: 1949",
                                "Close: 1950", "Date: 20260101", "Time: 10:00:00"}) {
            p.setPen(QColor(192, 192, 192));
            p.drawText(area.left() + 1, y + 10, QString::fromLatin1(row));
            y += 18;
        }
    }

    void paint()
    {
        QPainter p(&image);
        const int w = kWidth - kBoard;
        // Pane heights are 450, 225 and 900 - 675 = 225, so the panes and the board together cover
        // the whole image and each fills its own background.
        const int u = kHeight / 4;
        pane(p, QRect(0, 0, w, 2 * u), price, true, false);
        pane(p, QRect(0, 2 * u, w, u), macd, false, false);
        pane(p, QRect(0, 3 * u, w, kHeight - 3 * u), kdj, false, true);
        board(p);
    }
};

void BM_BareQPainter(benchmark::State& state)
{
    // Built outside the loop, so the indicators are computed once and only paint() is timed.
    Reference r;
    for (auto _ : state) {
        r.paint();
        benchmark::DoNotOptimize(r.image.constBits());
    }
}

// Only the aggregates are reported; MedianReporter keeps each benchmark's median.
BENCHMARK(BM_Chart)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller chose one, so the program runs without a
    // display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    core::SetLogFilePath("/dev/null");
    // The application is made before any widget or font the benchmarks create, and it takes the Qt
    // options it knows out of argv before benchmark::Initialize reads it.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // MedianReporter keys by function name, so the names carry no repetition suffix.
    const auto chartTime = reporter.medians.find("BM_Chart");
    const auto bare = reporter.medians.find("BM_BareQPainter");
    if (chartTime != reporter.medians.end()) std::printf("chart repaint: %.0f us per frame\n", chartTime->second);
    if (bare != reporter.medians.end()) std::printf("bare QPainter reference: %.0f us per frame\n", bare->second);
    // The ratio is printed only when both ran and the reference took some time.
    if (chartTime != reporter.medians.end() && bare != reporter.medians.end() && bare->second > 0)
        std::printf("ratio chart/bare: %.2f\n", chartTime->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
