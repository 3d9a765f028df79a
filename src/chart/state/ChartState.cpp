#include "chart/state/ChartState.h"

#include "chart/control/TGP.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/Gbk.h"
#include "formula/paint/TGSPainter.h"

#include <QJsonArray>

#include <algorithm>

namespace zepora::chart {

namespace {

// Chart bars are the newest of the series' bars: the series may hold more than the chart keeps.
int chartOffset(TfrmStockChart& frame)
{
    return std::max(0, frame.Series().BarCount() - frame.Chart->BarCount());
}

std::int64_t barTime(TfrmStockChart& frame, int chartIndex)
{
    const int count = frame.Chart->BarCount();
    if (count == 0)
        return 0;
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

namespace {

QString text(const std::string& gbk)
{
    return QString::fromStdString(core::GbkToUtf8(gbk));
}

std::string gbk(const QJsonValue& v)
{
    return core::Utf8ToGbk(v.toString().toStdString());
}

QJsonObject anchorToJson(const DrawingAnchor& a)
{
    return {{"time", static_cast<qint64>(a.time)}, {"price", a.price}};
}

DrawingAnchor anchorFromJson(const QJsonValue& v)
{
    const QJsonObject o = v.toObject();
    return {static_cast<std::int64_t>(o.value("time").toDouble()), o.value("price").toDouble()};
}

} // namespace

int BarIndexAtTime(TfrmStockChart& frame, std::int64_t time)
{
    model::TChartDataContainer& series = frame.Series();
    const int offset = chartOffset(frame);
    int lo = offset, hi = series.BarCount();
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
    if (!state.followNewest && gp.BarCount() > 0)
        gp.SetLeftBar(std::min(BarIndexAtTime(frame, state.leftBarTime), gp.BarCount() - 1));
    gp.EndUpdate();
}

QJsonObject ChartStateToJson(const ChartState& s)
{
    QJsonArray indicators;
    for (const std::string& name : s.indicators)
        indicators.append(text(name));
    QJsonArray drawings;
    for (const SavedDrawing& d : s.drawings)
        drawings.append(QJsonObject{{"kind", d.kind}, {"colour", static_cast<qint64>(d.colour)},
                                    {"penWidth", d.penWidth}, {"fontSize", d.fontSize}, {"text", text(d.text)},
                                    {"a", anchorToJson(d.a)}, {"b", anchorToJson(d.b)}, {"locked", d.locked}});
    QJsonObject o{{"symbol", text(s.symbol)}, {"period", s.period}, {"candles", s.candles},
                  {"indicators", indicators}, {"scale", s.scale}, {"followNewest", s.followNewest},
                  {"crosshair", s.crosshair}, {"drawings", drawings}};
    if (!s.followNewest)
        o.insert("leftBarTime", static_cast<qint64>(s.leftBarTime));
    return o;
}

bool ChartStateFromJson(const QJsonObject& o, ChartState& s)
{
    s = ChartState();
    s.symbol = gbk(o.value("symbol"));
    if (s.symbol.empty())
        return false;
    s.period = o.value("period").toInt(30);
    s.candles = o.value("candles").toBool(true);
    for (const QJsonValue& v : o.value("indicators").toArray())
        if (v.isString() && !v.toString().isEmpty())
            s.indicators.push_back(gbk(v));
    s.scale = o.value("scale").toInt(7);
    s.followNewest = o.value("followNewest").toBool(true);
    s.leftBarTime = static_cast<std::int64_t>(o.value("leftBarTime").toDouble());
    s.crosshair = o.value("crosshair").toBool(false);
    for (const QJsonValue& v : o.value("drawings").toArray()) {
        const QJsonObject d = v.toObject();
        SavedDrawing line;
        line.kind = d.value("kind").toInt(2);
        line.colour = static_cast<std::uint32_t>(d.value("colour").toDouble(0xC0C0C0));
        line.penWidth = std::clamp(d.value("penWidth").toInt(1), 1, 10);
        line.fontSize = std::clamp(d.value("fontSize").toInt(9), 4, 72);
        line.text = gbk(d.value("text"));
        line.a = anchorFromJson(d.value("a"));
        line.b = anchorFromJson(d.value("b"));
        line.locked = d.value("locked").toBool();
        s.drawings.push_back(line);
    }
    return true;
}

} // namespace zepora::chart
