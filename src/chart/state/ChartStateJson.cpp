#include "chart/state/ChartState.h"

#include "core/Gbk.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

// A chart's state as JSON, apart from the chart itself: the workspace and drawings files are read with it
// where no display is (zepora_chart_state).
namespace zepora::chart {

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

// A JSON number as a whole number of type T, or `fallback` when T cannot hold it: a file edited by hand
// may say 1e300 or -1 where a time or a colour belongs.
template <class T>
T wholeNumber(const QJsonValue& v, T fallback)
{
    const double d = v.toDouble(static_cast<double>(fallback));
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max()) + 1.0; // a power of two, exactly
    return d >= low && d < high ? static_cast<T>(d) : fallback;
}

DrawingAnchor anchorFromJson(const QJsonValue& v)
{
    const QJsonObject o = v.toObject();
    return {wholeNumber<std::int64_t>(o.value("time"), 0), o.value("price").toDouble()};
}

} // namespace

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
    s.leftBarTime = wholeNumber<std::int64_t>(o.value("leftBarTime"), 0);
    s.crosshair = o.value("crosshair").toBool(false);
    for (const QJsonValue& v : o.value("drawings").toArray()) {
        const QJsonObject d = v.toObject();
        SavedDrawing line;
        line.kind = d.value("kind").toInt(2);
        line.colour = wholeNumber<std::uint32_t>(d.value("colour"), 0xC0C0C0);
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
