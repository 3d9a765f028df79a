/*
 * Screenshot steps that drive the active chart's TGP with synthetic input and save its grabs
 * through QPixmap::save. ShootDrawings reduces the chart to one pane and drags each drawing tool
 * between two fixed points. It then restores the pane count and composes the context-menu picture.
 * ShootTimeShare and ShootMinuteChart switch the view or the period, wait up to 10 s in 100 ms
 * steps for data, save, and switch back.
 */
#include "app/ScreenshotsDrawings.h"

#include "chart/control/TGP.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/Gbk.h"
#include "formula/paint/LineGeometry.h"
#include "formula/paint/TGSPainter.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace zepora::app {

namespace {

namespace paint = formula::paint;

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Sends a left-button event straight to gp. Press and move carry the held left button; release
// holds none; a move has no triggering button. sendEvent is synchronous, so the chart has handled
// the event when this returns.
void mouse(chart::TGP& gp, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, gp.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&gp, &event);
}

// Prints the path on stdout when the file is written, and the failure on stderr otherwise.
bool save(const QPixmap& picture, const QString& path)
{
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "zepora-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The context menu popped up over the price pane with its drawing submenu open, painted over the chart
// where they would stand on the screen.
bool shootMenu(chart::TGP& gp, QPoint at, const QString& path)
{
    QMenu* menu = gp.PrepareContextMenu(at);
    menu->popup(gp.mapToGlobal(at));
    QAction* draw = gp.MenuItem("miDraw");
    // Highlights the drawing item, and the submenu is popped up beside it by hand so both menus
    // are open at once.
    menu->setActiveAction(draw);
    QMenu* sub = draw->menu();
    sub->popup(menu->mapToGlobal(menu->actionGeometry(draw).topRight()));
    // Highlights the third entry of the submenu.
    sub->setActiveAction(sub->actions().value(2));
    settle(300);
    // Popup menus are separate windows that gp.grab() does not capture, so each is grabbed on its
    // own and painted over the chart at its position mapped into gp's coordinates.
    QPixmap picture = gp.grab();
    {
        QPainter p(&picture);
        p.drawPixmap(gp.mapFromGlobal(menu->pos()), menu->grab());
        // Beside its item on the right, wherever the screen's edge made the toolkit put it.
        const QPoint menuAt = gp.mapFromGlobal(menu->pos());
        p.drawPixmap(menuAt + menu->actionGeometry(draw).topRight() + QPoint(1, 0), sub->grab());
    }
    // Both menus are hidden after grabbing so they do not cover later pictures.
    sub->hide();
    menu->hide();
    return save(picture, path);
}

} // namespace

bool ShootDrawings(chart::TLumChartXMng& charts, const QString& out, const QString& suffix)
{
    chart::TGP& gp = *charts.ActiveChart()->Chart;
    // The price pane alone, so that the level labels have room.
    const int panes = gp.TechWindows();
    gp.SetTechWindows(1);
    gp.Image();
    // The plot rectangle is relative to its pane, so shifting it by the pane's top gives widget
    // coordinates.
    const QRect plot = gp.Painter(0).PlotRect().translated(0, gp.PaneTop(0));
    // p1 lies 30% across and 85% down, p2 55% across and 65% down. A 1000x400 plot at the origin
    // gives (300,340) and (550,260): a rising stroke in the lower half.
    const QPoint p1(plot.left() + plot.width() * 3 / 10, plot.top() + plot.height() * 17 / 20);
    const QPoint p2(plot.left() + plot.width() * 11 / 20, plot.top() + plot.height() * 13 / 20);
    // The text tool asks for its label through OnAskText. This answer avoids a dialog by supplying
    // a fixed GBK-converted label in yellow at size 12; the hook is reset to null at the end.
    gp.OnAskText = [](chart::TToolText& text) {
        text.Text = core::Utf8ToGbk("支撑位");
        text.Colour = QColor(255, 255, 0);
        text.FontSize = 12;
        return true;
    };
    const struct {
        int kind;
        const char* name;
    } tools[] = {
        {paint::tkTrendLine, "trend"},       {paint::tkArc, "arc"},          {paint::tkGoldenSection, "golden"},
        {paint::tkPercentage, "percent"},    {paint::tkSpeedResistance, "speed"}, {paint::tkGannAngles, "gann"},
        {paint::tkText, "text"},
    };
    const QColor silver(192, 192, 192);
    bool ok = true;
    for (const auto& tool : tools) {
        // Clears earlier lines so each picture shows only its own tool.
        gp.ClearLines();
        gp.StartDrawing(tool.kind, silver);
        // Press at p1, move to p2, release: one drag completes the drawing.
        mouse(gp, QEvent::MouseButtonPress, p1);
        mouse(gp, QEvent::MouseMove, p2);
        mouse(gp, QEvent::MouseButtonRelease, p2);
        settle(200);
        const QString path = out + QStringLiteral("/drawing-") + QLatin1String(tool.name) + suffix + QStringLiteral(".png");
        ok = save(gp.grab(), path) && ok;
    }
    // The same drag without a release leaves the golden section half drawn for the preview;
    // CancelDrawing then drops it.
    gp.ClearLines();
    gp.StartDrawing(paint::tkGoldenSection, silver);
    mouse(gp, QEvent::MouseButtonPress, p1);
    mouse(gp, QEvent::MouseMove, p2);
    settle(200);
    ok = save(gp.grab(), out + QStringLiteral("/drawing-preview") + suffix + QStringLiteral(".png")) && ok;
    gp.CancelDrawing();
    gp.ClearLines();
    // Restores the pane count before the menu picture, so that picture shows the chart with its
    // usual panes.
    gp.SetTechWindows(panes);
    ok = shootMenu(gp, QPoint(plot.left() + plot.width() / 10, plot.top() + 10),
                   out + QStringLiteral("/chart-menu") + suffix + QStringLiteral(".png")) &&
         ok;
    gp.OnAskText = nullptr;
    return ok;
}

namespace {

// The period as a user picks it, by the tool bar's button: the chart's tab and the tool bar follow.
void pickPeriod(chart::TLumChartXMng& charts, QWidget* window, int minutes)
{
    // Triggering the tool bar's action, matched by its name prefix and its data equal to
    // `minutes`, lets the tab and tool bar update as on a click. When no such action exists,
    // ChangePeriod is called directly.
    for (QAction* a : window->findChildren<QAction*>())
        if (a->objectName().startsWith(QLatin1String("actChart_period_")) && a->data().toInt() == minutes)
            return a->trigger();
    charts.ChangePeriod(minutes);
}

} // namespace

bool ShootMinuteChart(chart::TLumChartXMng& charts, QWidget* window, const QString& out, const QString& suffix)
{
    chart::TfrmStockChart& frame = *charts.ActiveChart();
    // Keeps the current period so it can be picked again after the picture.
    const int period = frame.Period;
    pickPeriod(charts, window, 1);
    // Waits up to 10 s, in 100 turns of 100 ms, for the chart to report its history loaded.
    for (int waited = 0; !frame.Loaded && waited < 10000; waited += 100)
        settle(100);
    if (!frame.Loaded) {
        std::fprintf(stderr, "zepora-screenshots: the one-minute history did not come; chart-m1.png was not rendered\n");
        return false;
    }
    frame.Chart->ZoomOut();
    frame.Chart->ZoomOut();
    settle(500);
    const bool ok = save(window->grab(), out + QStringLiteral("/chart-m1") + suffix + QStringLiteral(".png"));
    pickPeriod(charts, window, period);
    // The outcome of this wait is not checked; the result reflects only the saved picture.
    for (int waited = 0; !frame.Loaded && waited < 10000; waited += 100)
        settle(100);
    return ok;
}

} // namespace zepora::app

namespace zepora::app {

bool ShootTimeShare(chart::TLumChartXMng& charts, const QString& out, const QString& suffix)
{
    chart::TfrmStockChart* frame = charts.ActiveChart();
    if (!frame)
        return false;
    chart::TGP& gp = *frame->Chart;
    // Every path below switches the time-share view off again before returning.
    gp.SetShowFs(true);
    for (int waited = 0; !gp.TimeShare().Loaded() && waited < 10000; waited += 100)
        settle(100);
    if (!gp.TimeShare().Loaded()) {
        std::fprintf(stderr, "zepora-screenshots: the time-share view got no minutes; timeshare.png was not rendered\n");
        gp.SetShowFs(false);
        return false;
    }
    settle(1000);
    // The mouse over the newest minute: the board shows its time, price and change.
    const model::TimeShareDay& day = gp.TimeShare();
    // With no minutes there is no newest column, so the mouse move is skipped.
    if (!day.Empty()) {
        gp.Image();
        const chart::TimeSharePainter& painter = gp.TimeSharePaint();
        gp.setFocus();
        // The pointer goes to the newest minute's column at the vertical centre of the price plot.
        mouse(gp, QEvent::MouseMove, QPoint(painter.ColumnOf(day.Last()), painter.PricePlot().center().y()));
    }
    const bool ok = save(gp.grab(), out + QStringLiteral("/timeshare") + suffix + QStringLiteral(".png"));
    gp.SetShowFs(false);
    return ok;
}

} // namespace zepora::app
