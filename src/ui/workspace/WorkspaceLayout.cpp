/*
 * Turns the main window's arrangement into a WorkspaceLayout and back. CaptureLayout reads the
 * frame, tool bars, named splitters and grid headers, the bottom tab and each usable chart tab.
 * LayoutToJson and LayoutFromJson turn that into a JSON object, with byte states stored as Base64
 * text, and read it back. ApplyWindowLayout restores the window parts, and OpenSavedCharts reopens
 * the charts through the window's chart manager. The active chart and the detached-window frames
 * are keyed by position in layout.charts, so capturing, writing and reading must all keep that
 * order.
 */
#include "ui/workspace/WorkspaceLayout.h"

#include "chart/tabs/ChartWindow.h"
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "session/TAppDM.h"
#include "ui/workspace/TLumColGrid.h"
#include "ui/workspace/TfrmExplorer.h"
#include "ui/workspace/WindowPlacement.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>

namespace zepora::ui {

namespace {

// Each state is written as Base64 text under its object name, because a JSON value cannot hold raw
// bytes.
QJsonObject statesToJson(const std::map<QString, QByteArray>& states)
{
    QJsonObject o;
    for (const auto& [name, state] : states)
        o.insert(name, QString::fromLatin1(state.toBase64()));
    return o;
}

// A missing key means no states and succeeds. A value that is not an object fails, and so does any
// entry that is not a string. Entries read before a failing one stay in the map. Text that is not
// valid Base64 is not detected here.
bool statesFromJson(const QJsonValue& v, std::map<QString, QByteArray>& states)
{
    if (v.isUndefined())
        return true;
    if (!v.isObject())
        return false;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            return false;
        states[it.key()] = QByteArray::fromBase64(it.value().toString().toLatin1());
    }
    return true;
}

// A view restored when the history is in (at once when it already is).
void whenLoaded(chart::TfrmStockChart& frame, const chart::ChartState& state)
{
    // When the history is already in, the view is applied now and no handler is installed.
    if (frame.Loaded)
        return chart::ApplyChartView(frame, state);
    // The handler already in place is kept and run after this one. Say whenLoaded is called twice
    // before loading ends: the second wrapper runs first, puts back the first wrapper and applies
    // its view, then calls the first wrapper. That wrapper applies its own view and calls the
    // original handler, so the earlier call's view is the one left.
    auto previous = frame.OnLoaded;
    frame.OnLoaded = [previous, state](chart::TfrmStockChart& sender) {
        // Putting the handler back ends this one: only copies are used after it.
        const auto next = previous;
        const chart::ChartState view = state;
        sender.OnLoaded = next;
        chart::ApplyChartView(sender, view);
        if (next)
            next(sender);
    };
}

// Each screen's available geometry is passed to FitToScreens, with the primary screen's as the
// fallback. When there is no primary screen, the fallback is an empty QRect.
QRect onScreen(const QRect& frame)
{
    QList<QRect> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens.append(s->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    return FitToScreens(frame, screens, primary ? primary->availableGeometry() : QRect());
}

QJsonObject rectToJson(const QRect& r)
{
    return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

// A missing key reads as 0, which gives an empty rectangle. ApplyWindowLayout skips such a frame
// through its size check, and OpenSavedCharts skips it through isValid.
QRect rectFromJson(const QJsonObject& o)
{
    return QRect(o.value("x").toInt(), o.value("y").toInt(), o.value("width").toInt(), o.value("height").toInt());
}

} // namespace

WorkspaceLayout CaptureLayout(TfrmExplorer& w)
{
    WorkspaceLayout l;
    l.maximized = w.isMaximized();
    // While maximized or full screen, geometry() is the screen-sized frame, so the normal frame is
    // stored instead, and un-maximizing after a restore returns to it.
    l.geometry = w.isMaximized() || w.isFullScreen() ? w.normalGeometry() : w.geometry();
    l.windowState = w.saveState();
    // Only widgets with an object name are kept, because the name is the only key used to find
    // them again in ApplyWindowLayout.
    for (QSplitter* s : w.findChildren<QSplitter*>())
        if (!s->objectName().isEmpty())
            l.splitters[s->objectName()] = s->saveState();
    for (TLumColGrid* g : w.findChildren<TLumColGrid*>())
        if (!g->objectName().isEmpty())
            l.grids[g->objectName()] = g->horizontalHeader()->saveState();
    l.tiled = w.ChartMng->Tiled();
    if (QWidget* page = w.pcAccount->currentWidget())
        l.bottomTab = page->objectName();
    chart::TLumChartXMng& charts = *w.ChartMng;
    // Tabs with no symbol or no frame are skipped, so positions in l.charts can differ from tab
    // indices. For example, with tab 0 empty and tab 2 current, the stored charts are tabs 1 and
    // 2, and activeChart is 1. When the current tab is skipped, activeChart stays 0.
    for (int i = 0; i < charts.count(); ++i) {
        chart::TLumChartTabSheet* sheet = charts.Sheet(i);
        if (!sheet || sheet->ChartSymbol.empty() || !sheet->Frame())
            continue;
        // Taken before push_back, l.charts.size() is the position the chart is about to get.
        if (i == charts.currentIndex())
            l.activeChart = static_cast<int>(l.charts.size());
        if (sheet->Window)
            l.detached[static_cast<int>(l.charts.size())] = sheet->Window->geometry();
        l.charts.push_back(chart::CaptureChartState(*sheet->Frame()));
    }
    return l;
}

QJsonObject LayoutToJson(const WorkspaceLayout& l)
{
    QJsonArray charts;
    for (size_t i = 0; i < l.charts.size(); ++i) {
        QJsonObject chart = chart::ChartStateToJson(l.charts[i]);
        // A detached frame is written inside that chart's own object, so it stays tied to the
        // chart when read back.
        if (auto it = l.detached.find(static_cast<int>(i)); it != l.detached.end())
            chart.insert("window", rectToJson(it->second));
        charts.append(chart);
    }
    QJsonObject window = rectToJson(l.geometry);
    window.insert("maximized", l.maximized);
    window.insert("state", QString::fromLatin1(l.windowState.toBase64()));
    // LayoutFromJson does not read "version".
    return QJsonObject{
        {"version", 1},
        {"window", window},
        {"splitters", statesToJson(l.splitters)},
        {"grids", statesToJson(l.grids)},
        {"bottomTab", l.bottomTab},
        {"charts", charts},
        {"activeChart", l.activeChart},
        {"tiled", l.tiled},
    };
}

bool LayoutFromJson(const QJsonObject& o, WorkspaceLayout& l, QString& problem)
{
    // The layout is reset first, so keys that are absent keep the struct's defaults. On failure,
    // the layout may hold part of what was read.
    l = WorkspaceLayout();
    const QJsonValue window = o.value("window");
    if (!window.isObject()) {
        problem = QStringLiteral("no window");
        return false;
    }
    const QJsonObject w = window.toObject();
    l.geometry = rectFromJson(w);
    l.maximized = w.value("maximized").toBool();
    l.windowState = QByteArray::fromBase64(w.value("state").toString().toLatin1());
    if (!statesFromJson(o.value("splitters"), l.splitters) || !statesFromJson(o.value("grids"), l.grids)) {
        problem = QStringLiteral("splitters or grids");
        return false;
    }
    l.bottomTab = o.value("bottomTab").toString();
    const QJsonValue charts = o.value("charts");
    // An absent "charts" key means no charts: toArray() of an undefined value is an empty array.
    if (!charts.isUndefined() && !charts.isArray()) {
        problem = QStringLiteral("charts");
        return false;
    }
    for (const QJsonValue& v : charts.toArray()) {
        chart::ChartState c;
        if (!v.isObject() || !chart::ChartStateFromJson(v.toObject(), c)) {
            problem = QStringLiteral("a chart");
            return false;
        }
        if (const QJsonValue frame = v.toObject().value("window"); frame.isObject())
            l.detached[static_cast<int>(l.charts.size())] = rectFromJson(frame.toObject());
        l.charts.push_back(c);
    }
    l.activeChart = o.value("activeChart").toInt();
    l.tiled = o.value("tiled").toBool();
    return true;
}

void ApplyWindowLayout(TfrmExplorer& w, const WorkspaceLayout& l)
{
    // A frame with no width or height, for example one whose keys were missing, leaves the window
    // where it is.
    if (l.geometry.width() > 0 && l.geometry.height() > 0)
        w.setGeometry(onScreen(l.geometry));
    if (!l.windowState.isEmpty())
        w.restoreState(l.windowState);
    // Splitters and grids with no saved entry keep their current state. Saved names with no
    // matching widget are ignored.
    for (QSplitter* s : w.findChildren<QSplitter*>())
        if (auto it = l.splitters.find(s->objectName()); it != l.splitters.end())
            s->restoreState(it->second);
    for (TLumColGrid* g : w.findChildren<TLumColGrid*>())
        if (auto it = l.grids.find(g->objectName()); it != l.grids.end())
            g->horizontalHeader()->restoreState(it->second);
    // An empty bottomTab changes nothing. If several pages share the saved name, the last of them
    // becomes current.
    for (int i = 0; i < w.pcAccount->count(); ++i)
        if (!l.bottomTab.isEmpty() && w.pcAccount->widget(i)->objectName() == l.bottomTab)
            w.pcAccount->setCurrentIndex(i);
}

std::vector<std::string> OpenSavedCharts(TfrmExplorer& w, session::TAppDM& dm, const WorkspaceLayout& l)
{
    std::vector<std::string> skipped;
    chart::TLumChartXMng& charts = *w.ChartMng;
    QPointer<chart::TLumChartTabSheet> active;
    for (size_t i = 0; i < l.charts.size(); ++i) {
        const chart::ChartState& c = l.charts[i];
        // A symbol that the session's products no longer have is returned to the caller. A chart
        // that OpenChart refuses is skipped without being reported.
        const model::TProductItem* p = dm.Products->ProductBySymbol(c.symbol);
        if (!p) {
            skipped.push_back(c.symbol);
            continue;
        }
        if (!charts.OpenChart(p->sName, p->Symbol, c.period, p->Digit, p->DSymbol, &c.indicators))
            continue;
        // The sheet at the current index is taken as the one just opened.
        auto* sheet = charts.Sheet(charts.currentIndex());
        // The active sheet is held by a QPointer, so a sheet deleted while the others open leaves
        // it null instead of dangling.
        if (static_cast<int>(i) == l.activeChart)
            active = sheet;
        if (sheet && sheet->Frame())
            whenLoaded(*sheet->Frame(), c);
        // Only a valid saved frame detaches the chart, and that frame is first fitted to the
        // screens there are now.
        if (auto it = l.detached.find(static_cast<int>(i)); sheet && it != l.detached.end() && it->second.isValid())
            charts.Detach(charts.indexOf(sheet), onScreen(it->second));
    }
    // A detached chart has its own window, so it is not made the current tab.
    if (active && !active->Window)
        charts.setCurrentWidget(active);
    // Tiling is set last, once every chart is open.
    charts.SetTiled(l.tiled);
    return skipped;
}

} // namespace zepora::ui
