/*
 * Converts between chart bar indices and series bar times, and uses that to save and restore
 * drawings and the view. Chart index i is series bar i plus chartOffset, because the chart holds
 * only the newest bars. CaptureChartState reads the frame's state, and ApplyChartView sets the
 * view back once the history is in.
 */
#include "chart/state/ChartState.h"

#include "chart/control/TGP.h"
#include "chart/tabs/TfrmStockChart.h"
#include "formula/paint/TGSPainter.h"

#include <algorithm>

namespace zepora::chart {

namespace {

// Chart bars are the newest of the series' bars: the series may hold more than the chart keeps.
int chartOffset(TfrmStockChart& frame)
{
    // Example: 500 series bars and 300 chart bars give 200, so chart bar 0 is series bar 200; a
    // series no longer than the chart gives 0.
    return std::max(0, frame.Series().BarCount() - frame.Chart->BarCount());
}

std::int64_t barTime(TfrmStockChart& frame, int chartIndex)
{
    const int count = frame.Chart->BarCount();
    if (count == 0)
        return 0;
    // The clamp makes an anchor before the first bar or past the last one save the time of that
    // end bar; an empty chart or a missing bar gives 0.
    const model::TChartData* bar = frame.Series().BarAt(std::clamp(chartIndex, 0, count - 1) + chartOffset(frame));
    return bar ? bar->Time : 0;
}

} // namespace

SavedDrawing SaveDrawing(TfrmStockChart& frame, const formula::paint::XXLine& line)
{
    SavedDrawing d;
    d.kind = line.kind;
    d.colour = line.colour;
    d.penWidth = line.penWidth;
    d.fontSize = line.fontSize;
    d.text = line.text;
    d.a = {barTime(frame, line.bar1), line.value1};
    d.b = {barTime(frame, line.bar2), line.value2};
    d.locked = line.locked;
    return d;
}

formula::paint::XXLine LoadDrawing(TfrmStockChart& frame, const SavedDrawing& d)
{
    formula::paint::XXLine line;
    line.kind = d.kind;
    line.colour = d.colour;
    line.penWidth = d.penWidth;
    line.fontSize = d.fontSize;
    line.text = d.text;
    line.bar1 = BarIndexAtTime(frame, d.a.time);
    line.value1 = static_cast<float>(d.a.price);
    line.bar2 = BarIndexAtTime(frame, d.b.time);
    line.value2 = static_cast<float>(d.b.price);
    line.locked = d.locked;
    return line;
}

int BarIndexAtTime(TfrmStockChart& frame, std::int64_t time)
{
    model::TChartDataContainer& series = frame.Series();
    const int offset = chartOffset(frame);
    int lo = offset, hi = series.BarCount();
    // A lower-bound search over the chart's part of the series, which needs the bars sorted by
    // time. Example: chart bars at 100, 160 and 220 with time 150 give 1; a time after 220 gives
    // 3.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (series.BarAt(mid)->Time < time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo - offset;
}

ChartState CaptureChartState(TfrmStockChart& frame)
{
    TGP& gp = *frame.Chart;
    ChartState s;
    s.symbol = frame.ChartSymbol;
    s.period = frame.Period;
    s.candles = gp.Props().KStyle == TKStyple::ksBar;
    s.indicators = gp.Template();
    s.scale = gp.Scale();
    s.crosshair = gp.Props().ShowCursor;
    const int count = gp.BarCount();
    // Example: 300 bars, left bar 250 and 50 visible reach the newest bar, so the view follows it
    // and no left time is stored.
    s.followNewest = count == 0 || gp.LeftBar() + gp.VisibleBars() >= count;
    if (!s.followNewest)
        s.leftBarTime = barTime(frame, gp.LeftBar());
    return s;
}

void ApplyChartView(TfrmStockChart& frame, const ChartState& state)
{
    TGP& gp = *frame.Chart;
    gp.BeginUpdate();
    gp.SetKStyle(state.candles ? TKStyple::ksBar : TKStyple::ksAmericia);
    gp.SetScale(state.scale);
    gp.SetShowCursor(state.crosshair);
    // The min is needed because BarIndexAtTime returns the count for a time after the last bar.
    if (!state.followNewest && gp.BarCount() > 0)
        gp.SetLeftBar(std::min(BarIndexAtTime(frame, state.leftBarTime), gp.BarCount() - 1));
    gp.EndUpdate();
}

} // namespace zepora::chart
