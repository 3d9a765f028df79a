#pragma once

#include "chart/state/ChartState.h"

#include "core/DebugLog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// What the chart-state targets check of a state that read: written as the terminal writes it (JSON text)
// and read again, it comes back the same, and its sizes are within what a drawing can have.
namespace zepora::fuzz {

inline void check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// The application object Qt's file classes want, and no log file.
inline void startQuietly(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    core::SetLogFilePath("/dev/null");
}

// The input as a file of the process's own ("/tmp/zepora-fuzz-<kind>-<pid>.json"); its path.
inline std::string writeInput(const char* kind, const std::uint8_t* data, std::size_t size)
{
    const std::string path = "/tmp/zepora-fuzz-" + std::string(kind) + "-" + std::to_string(::getpid()) + ".json";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

inline bool sameDrawing(const chart::SavedDrawing& x, const chart::SavedDrawing& y)
{
    return x.kind == y.kind && x.colour == y.colour && x.penWidth == y.penWidth && x.fontSize == y.fontSize &&
           x.text == y.text && x.a.time == y.a.time && x.a.price == y.a.price && x.b.time == y.b.time &&
           x.b.price == y.b.price && x.locked == y.locked;
}

inline bool sameState(const chart::ChartState& x, const chart::ChartState& y)
{
    if (x.drawings.size() != y.drawings.size()) return false;
    for (std::size_t i = 0; i < x.drawings.size(); ++i)
        if (!sameDrawing(x.drawings[i], y.drawings[i])) return false;
    return x.symbol == y.symbol && x.period == y.period && x.candles == y.candles && x.indicators == y.indicators &&
           x.scale == y.scale && x.followNewest == y.followNewest &&
           (x.followNewest || x.leftBarTime == y.leftBarTime) && // kept only for a view that does not follow
           x.crosshair == y.crosshair;
}

inline void checkRoundTrip(const chart::ChartState& state)
{
    for (const chart::SavedDrawing& d : state.drawings)
        check(d.penWidth >= 1 && d.penWidth <= 10 && d.fontSize >= 4 && d.fontSize <= 72, "a drawing's sizes are bounded");
    const QByteArray text = QJsonDocument(chart::ChartStateToJson(state)).toJson(QJsonDocument::Compact);
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    check(doc.isObject(), "a written chart is a JSON object");
    chart::ChartState again;
    check(chart::ChartStateFromJson(doc.object(), again), "a written chart reads");
    check(sameState(state, again), "a written chart reads back the same");
}

} // namespace zepora::fuzz
