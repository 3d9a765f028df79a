// The workspace kept across sign-ins against a real zepora-dealer: charts with their templates, views and
// drawings, grid columns, splitters and the bottom tab; damaged files; window frames off the screens.
#include "chart/state/ChartDrawings.h"
#include "chart/state/DrawingStore.h"
#include "chart/state/ChartState.h"
#include "chart/tabs/ChartWindow.h"
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "formula/paint/TGSPainter.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/workspace/TLumRateGrid.h"
#include "ui/workspace/TfrmExplorer.h"
#include "ui/workspace/WindowPlacement.h"
#include "chart/state/WorkspaceFile.h"
#include "ui/workspace/WorkspaceKeeper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QHeaderView>
#include <QJsonDocument>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>

using namespace zepora;

namespace {

using test::SignedIn;

// A chart as the user sees it, read from the widgets.
struct SeenChart {
    std::string symbol;
    int period = 0;
    std::vector<std::string> indicators;
    chart::TKStyple style{};
    bool crosshair = false;
    int scale = 0;
    std::int64_t leftTime = 0; // 0 while following the newest bar
    // Each painter-0 line as its two ends, held as bar times rather than bar indexes, so they
    // compare equal when the restarted chart holds a different number of bars.
    std::vector<std::pair<std::int64_t, float>> anchors;

    // The defaulted comparison covers every field, including the order of indicators and anchors.
    bool operator==(const SeenChart&) const = default;
};

// The chart can hold fewer bars than the series, and index 0 of the chart is series bar offset.
// For example, 1500 series bars and 1200 chart bars give an offset of 300, so chart bar 10 reads
// series bar 310.
std::int64_t timeOf(chart::TfrmStockChart& f, int bar)
{
    const int offset = f.Series().BarCount() - f.Chart->BarCount();
    return f.Series().BarAt(bar + offset)->Time;
}

// Render runs first so the scale, left bar and visible count reflect the current view. leftTime
// stays 0 when the view reaches the last bar. With 1500 bars and 100 visible, left bar 10 records
// that bar's time, while left bar 1400 leaves it 0.
SeenChart see(chart::TfrmStockChart& f)
{
    chart::TGP& gp = *f.Chart;
    gp.Render();
    SeenChart s{f.ChartSymbol, f.Period, gp.Template(), gp.Props().KStyle, gp.Props().ShowCursor, gp.Scale()};
    if (gp.LeftBar() + gp.VisibleBars() < gp.BarCount())
        s.leftTime = timeOf(f, gp.LeftBar());
    for (const auto& line : gp.Painter(0).Lines) {
        s.anchors.emplace_back(timeOf(f, line.bar1), line.value1);
        s.anchors.emplace_back(timeOf(f, line.bar2), line.value2);
    }
    return s;
}

// Pairs an explorer window with its WorkspaceKeeper on one signed-in session and collects every
// keeper message, so a test can check that nothing, or exactly one thing, was reported.
struct Window {
    explicit Window(SignedIn& s) : w(*s.dm), keeper(new ui::WorkspaceKeeper(w, *s.dm))
    {
        keeper->OnMessage = [this](const QString& text) { messages << text; };
    }
    void start()
    {
        // Within the offscreen screen, so the restored frame is the saved one.
        w.resize(790, 560);
        w.show();
        // Run directly after showing rather than waiting on the idle timer.
        w.IdleTimerTimer();
    }
    // Polls until every sheet has a loaded frame, with 15000 passed to waitFor. A sheet without a
    // frame counts as loading.
    bool allLoaded()
    {
        return test::waitFor(
            [&] {
                for (int i = 0; i < w.ChartMng->count(); ++i)
                    if (auto* f = w.ChartMng->Sheet(i)->Frame(); !f || !f->Loaded)
                        return false;
                return true;
            },
            15000);
    }
    std::vector<SeenChart> charts()
    {
        std::vector<SeenChart> seen;
        for (int i = 0; i < w.ChartMng->count(); ++i)
            seen.push_back(see(*w.ChartMng->Sheet(i)->Frame()));
        return seen;
    }
    // Returns the active chart, which relies on OpenChart making the chart it opens the active
    // one.
    chart::TfrmStockChart& open(const model::TProductItem& p, int period)
    {
        w.ChartMng->OpenChart(p.sName, p.Symbol, period, p.Digit, p.DSymbol);
        return *w.ChartMng->ActiveChart();
    }
    ui::TfrmExplorer w;
    ui::WorkspaceKeeper* keeper;
    QStringList messages;
};

// Puts a workspace file in place as another program (or an older version) would have left it.
bool writeWorkspace(Window& w, const QJsonObject& workspace)
{
    // The path comes from the keeper, so the file lands where Restore reads it. The directory is
    // created first, and false means the open failed or no byte was written.
    const QString path = QString::fromStdString(w.keeper->FilePath());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(workspace).toJson()) > 0;
}

} // namespace

// One window builds charts, drawings, a detached chart, column and splitter states, then closes to
// save them. A second window on the same session restores them, and each is compared.
TEST(Workspace, signingInAgainBringsBackChartsViewsDrawingsAndColumns)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes; // the window asks before it closes
    const model::TProductItem& gold = *s.dm->Products->Items(0);
    const model::TProductItem& other = *s.dm->Products->Items(1);
    std::vector<SeenChart> before;
    QByteArray rateColumns, splitter;
    QRect detachedFrame;
    {
        Window a(s);
        a.start();
        ASSERT_TRUE(a.allLoaded());
        chart::TfrmStockChart& first = *a.w.ChartMng->ActiveChart();
        first.Chart->AddIndicator("MACD", true);
        // Two drawings are set directly on painter 0 of the first chart: a line from bar 10 to bar
        // 40 and a text item at bar 25.
        first.Chart->Painter(0).Lines.resize(2);
        auto& lines = first.Chart->Painter(0).Lines;
        lines[0].kind = 2, lines[0].bar1 = 10, lines[0].value1 = 1800.5f, lines[0].bar2 = 40, lines[0].value2 = 1810.25f;
        lines[1].kind = 24, lines[1].text = "note", lines[1].bar1 = 25, lines[1].value1 = 1805, lines[1].bar2 = 25;
        // The lines were edited without going through ChartDrawings, so Sync is called. The second
        // window then expects the drawings file to exist.
        first.findChild<chart::ChartDrawings*>()->Sync();
        chart::TfrmStockChart& hourly = a.open(gold, 60);
        ASSERT_TRUE(a.allLoaded());
        hourly.Chart->AddIndicator("KDJ", true);
        hourly.Chart->SetKStyle(chart::TKStyple::ksAmericia);
        hourly.Chart->ZoomIn();
        hourly.Chart->ZoomIn(); // fewer bars than the history fits: the view can scroll
        hourly.Chart->Render();
        // Rendering after the zoom makes the visible bar count current before the view moves to
        // bar 10, which must give a non-zero leftTime.
        hourly.Chart->SetLeftBar(10);
        chart::TfrmStockChart& daily = a.open(other, 1440);
        ASSERT_TRUE(a.allLoaded());
        daily.Chart->SetShowCursor(true);
        // The daily chart at index 2 goes to a window of its own. Its geometry is read back as it
        // was really set, since that is what must return.
        ASSERT_TRUE(a.w.ChartMng->Detach(2, QRect(120, 90, 520, 380)));
        detachedFrame = a.w.ChartMng->DetachedWindow(2)->geometry();
        // The second tab is made current; the restore must reselect it.
        a.w.ChartMng->setCurrentIndex(1);
        a.w.RateGrid->setColumnWidth(1, 137);
        a.w.splTop->setSizes({300, 1000});
        a.w.pcAccount->setCurrentIndex(2);
        before = a.charts();
        rateColumns = a.w.RateGrid->horizontalHeader()->saveState();
        splitter = a.w.splTop->saveState();
        ASSERT_EQ(before.size(), 3u);
        // Checked here so the leftTime comparison below tests a scrolled view, not two zeros.
        ASSERT_NE(before[1].leftTime, 0);
        a.w.close(); // saves
    }
    // A later version's keys are passed over.
    Window b(s);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(b.w.ChartMng->Drawings().Path()))) << b.w.ChartMng->Drawings().Path();
    QFile file(QString::fromStdString(b.keeper->FilePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // The saved JSON is read, given an extra top-level object and written back truncated, so
    // Restore meets a key it does not know.
    saved.insert("comesLater", QJsonObject{{"x", 1}});
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(saved).toJson());
    file.close();

    ASSERT_TRUE(b.keeper->Restore());
    b.start();
    ASSERT_TRUE(b.allLoaded());
    const std::vector<SeenChart> after = b.charts();
    ASSERT_EQ(after.size(), before.size());
    // Fields are compared one by one with the index streamed, so a failure names both the chart
    // and the field.
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].symbol, before[i].symbol) << i;
        EXPECT_EQ(after[i].period, before[i].period) << i;
        EXPECT_EQ(after[i].indicators, before[i].indicators) << i;
        EXPECT_EQ(after[i].style, before[i].style) << i;
        EXPECT_EQ(after[i].crosshair, before[i].crosshair) << i;
        EXPECT_EQ(after[i].scale, before[i].scale) << i;
        EXPECT_EQ(after[i].leftTime, before[i].leftTime) << i;
        EXPECT_EQ(after[i].anchors, before[i].anchors) << i;
    }
    EXPECT_EQ(b.w.ChartMng->currentIndex(), 1);
    // Only the third chart comes back detached, with its frame, and visible.
    for (int i : {0, 1})
        EXPECT_FALSE(b.w.ChartMng->DetachedWindow(i)) << i;
    ASSERT_TRUE(b.w.ChartMng->DetachedWindow(2));
    EXPECT_EQ(b.w.ChartMng->DetachedWindow(2)->geometry(), detachedFrame);
    EXPECT_TRUE(b.w.ChartMng->DetachedWindow(2)->isVisible());
    EXPECT_EQ(b.w.RateGrid->columnWidth(1), 137);
    EXPECT_EQ(b.w.RateGrid->horizontalHeader()->saveState(), rateColumns);
    EXPECT_EQ(b.w.splTop->saveState(), splitter);
    EXPECT_EQ(b.w.pcAccount->currentIndex(), 2);
    EXPECT_TRUE(b.messages.isEmpty()) << b.messages.join('\n').toStdString();
}

// For each damaged content, Restore fails, reports one message and moves the file aside unchanged
// under a default.json.damaged- name. It opens no chart and leaves the frame as it was. A second
// Restore then finds no file and reports nothing more.
TEST(Workspace, aDamagedFileIsMovedAsideOnceAndTheDefaultsStay)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    const QByteArray damaged[] = {
        "{\"window\": {\"x\": 1, ",                                  // cut short
        "[1, 2, 3]",                                                    // not an object
        "{\"window\": {\"width\": 800}, \"charts\": \"XAUUSD\"}",       // charts not a list
        "{\"window\": {}, \"charts\": [{\"symbol\": \"XAUUSD\"}, 7]}", // half a chart list
    };
    for (const QByteArray& bytes : damaged) {
        Window w(s);
        const QString path = QString::fromStdString(w.keeper->FilePath());
        // The directory is emptied each round, so the aside-file count below sees only this
        // round's file.
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QRect frame = w.w.geometry();
        EXPECT_FALSE(w.keeper->Restore()) << bytes.toStdString();
        ASSERT_EQ(w.messages.size(), 1) << bytes.toStdString();
        EXPECT_FALSE(QFile::exists(path));
        const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({"default.json.damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(path).absolutePath() + "/" + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
        EXPECT_FALSE(w.w.ChartMng->HasChart());
        EXPECT_EQ(w.w.geometry(), frame);
        // Reported once: the next start finds no file.
        EXPECT_FALSE(w.keeper->Restore());
        EXPECT_EQ(w.messages.size(), 1);
    }
}

// The first saved chart names a symbol absent from the products. It is skipped, the one message
// names it, and the second chart still opens with its period.
TEST(Workspace, aChartWhoseSymbolIsGoneIsSkippedAndNamed)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    Window w(s);
    const QString symbol = QString::fromStdString(s.dm->Products->Items(0)->Symbol);
    ASSERT_TRUE(writeWorkspace(w, QJsonObject{{"window", QJsonObject{}},
                                              {"charts", QJsonArray{QJsonObject{{"symbol", "GONE1"}, {"period", 60}},
                                                                    QJsonObject{{"symbol", symbol}, {"period", 60}}}}}));
    ASSERT_TRUE(w.keeper->Restore());
    ASSERT_EQ(w.messages.size(), 1);
    EXPECT_TRUE(w.messages[0].contains("GONE1"));
    ASSERT_EQ(w.w.ChartMng->count(), 1);
    EXPECT_EQ(w.w.ChartMng->ActiveChart()->ChartSymbol, symbol.toStdString());
    EXPECT_EQ(w.w.ChartMng->ActiveChart()->Period, 60);
}

TEST(WindowPlacement, aFrameComesBackOntoAScreen)
{
    // The left screen is the primary, passed as the third argument.
    const QRect left(0, 0, 1920, 1040), right(1920, 0, 1280, 1000);
    struct Case {
        QRect saved;
        QRect expected;
    } cases[] = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},        // where it was
        {{2000, 50, 900, 700}, {2000, 50, 900, 700}},        // on the second screen
        {{-6000, -4000, 800, 600}, {0, 0, 800, 600}},        // on a screen that is gone: the primary
        {{1880, 100, 800, 600}, {1920, 100, 800, 600}},      // mostly on the second: wholly there
        {{50, 50, 3000, 2000}, {0, 0, 1920, 1040}},          // larger than the screen
        {{1900, 900, 20, 20}, {1900, 900, 20, 20}},          // too little to grasp anywhere: primary, kept
    };
    // In the fourth case, the frame spans x 1880 to 2680: 40 pixels on the left screen and 760 on
    // the right. It is moved wholly onto the right screen at x 1920, keeping y and size. In the
    // fifth case, the frame is cut to the primary's rectangle.
    for (const Case& c : cases)
        EXPECT_EQ(ui::FitToScreens(c.saved, {left, right}, left), c.expected) << c.saved.x() << "," << c.saved.y();
}

// A frame far off every screen, and taller than any, comes back inside the primary's available
// area. It keeps its width of 900 unless the screen is narrower.
TEST(Workspace, aFrameSavedOffEveryScreenOpensOnTheScreen)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    Window w(s);
    ASSERT_TRUE(writeWorkspace(
        w, QJsonObject{{"window", QJsonObject{{"x", -9000}, {"y", 7000}, {"width", 900}, {"height", 5000}}}}));
    ASSERT_TRUE(w.keeper->Restore());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.w.geometry())) << w.w.geometry().x() << "," << w.w.geometry().y() << " "
                                                 << w.w.geometry().width() << "x" << w.w.geometry().height();
    EXPECT_EQ(w.w.geometry().width(), std::min(900, screen.width()));
}
