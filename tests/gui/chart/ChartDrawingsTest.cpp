// Drawings kept by bar time and price against a real zepora-dealer: new bars, a period switch and back,
// a new window over the same file; undo and redo, lock, moving and copying by drag.
#include "chart/state/ChartDrawings.h"
#include "chart/state/DrawingStore.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace zepora;

namespace {

using test::SignedIn;
using Lines = chart::ChartDrawings::Lines;

struct DrawingWindow {
    explicit DrawingWindow(SignedIn& s, const std::string& file) : w(*s.dm)
    {
        w.ChartMng->Drawings().SetPath(file);
        w.resize(1300, 760);
        w.show();
        w.IdleTimerTimer();
    }
    chart::TfrmStockChart& frame() { return *w.ChartMng->ActiveChart(); }
    chart::TGP& gp() { return *frame().Chart; }
    chart::ChartDrawings& drawings() { return *frame().findChild<chart::ChartDrawings*>(); }
    Lines& lines() { return gp().Painter(0).Lines; }
    bool loaded(int period)
    {
        return test::waitFor([&] { return w.ChartMng->ActiveChart() && frame().Loaded && frame().Period == period; },
                             15000);
    }
    std::int64_t timeOf(int bar)
    {
        const int offset = frame().Series().BarCount() - gp().BarCount();
        return frame().Series().BarAt(bar + offset)->Time;
    }
    // Each drawing's anchors as (bar time, price).
    std::vector<std::pair<std::int64_t, float>> anchors()
    {
        std::vector<std::pair<std::int64_t, float>> a;
        for (const auto& l : lines()) {
            a.emplace_back(timeOf(l.bar1), l.value1);
            a.emplace_back(timeOf(l.bar2), l.value2);
        }
        return a;
    }
    void draw(int bar1, float value1, int bar2, float value2)
    {
        formula::paint::XXLine line;
        line.kind = 2;
        line.bar1 = bar1, line.value1 = value1, line.bar2 = bar2, line.value2 = value2;
        lines().push_back(line);
        drawings().Sync();
    }
    ui::TfrmExplorer w;
};

} // namespace

TEST(ChartDrawings, anchoredByTimeTheyStayOnTheirBarsThroughNewBarsAPeriodSwitchAndARestart)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    const std::string file = s.home.file("drawings.json").toStdString();
    std::vector<std::pair<std::int64_t, float>> drawn;
    {
        DrawingWindow d(s, file);
        ASSERT_TRUE(d.loaded(30));
        const int n = d.gp().BarCount();
        d.draw(n - 40, 1800.5f, n - 10, 1811.25f);
        d.draw(n - 60, 1790, n - 55, 1795);
        drawn = d.anchors();

        // A new bar: the drawings keep their bars.
        ASSERT_TRUE(test::waitFor([&] { return d.gp().LastTick().Bid != 0; }, 10000));
        model::TTickRec next = d.gp().LastTick();
        next.Time = d.frame().Series().LastBar()->Time + 30 * 60;
        next.Bid = next.Ask = 1801;
        d.w.TickHandler(next);
        ASSERT_EQ(d.gp().BarCount(), n + 1);
        EXPECT_EQ(d.anchors(), drawn);

        // Another period shows none of them; back in this one they are where they were.
        d.w.actChart_period_H1->trigger();
        ASSERT_TRUE(d.loaded(60));
        EXPECT_TRUE(d.lines().empty());
        d.w.actChart_period_M30->trigger();
        ASSERT_TRUE(d.loaded(30));
        EXPECT_EQ(d.anchors(), drawn);
    }
    DrawingWindow again(s, file);
    ASSERT_TRUE(again.loaded(30));
    EXPECT_EQ(again.anchors(), drawn);
}

TEST(ChartDrawings, undoRedoLockAndDragging)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    DrawingWindow d(s, s.home.file("drawings.json").toStdString());
    ASSERT_TRUE(d.loaded(30));
    const int n = d.gp().BarCount();
    d.gp().setFocus();
    auto key = [&](int k) { QTest::keyClick(&d.gp(), Qt::Key(k), Qt::ControlModifier); };
    auto count = [&] { return d.lines().size(); };

    const formula::Tbian& close = *d.gp().Engine(0).FindSeries("close");
    const float p = static_cast<float>(close[close.count() - 1]);
    d.draw(n - 30, p, n - 5, p + 2);     // draw
    d.draw(n - 50, p - 1, n - 45, p + 1); // draw
    ASSERT_TRUE(d.gp().SelectLine(0, 0));
    ASSERT_TRUE(d.gp().DeleteSelectedLine()); // delete
    const struct {
        int key;
        std::size_t lines;
    } steps[] = {
        {Qt::Key_Z, 2}, {Qt::Key_Z, 1}, {Qt::Key_Z, 0}, {Qt::Key_Z, 0}, // back past the first drawing: nothing more
        {Qt::Key_Y, 1}, {Qt::Key_Y, 2}, {Qt::Key_Y, 1}, {Qt::Key_Y, 1}, // forward to the delete, no further
        {Qt::Key_Z, 2},
    };
    for (const auto& step : steps) {
        key(step.key);
        EXPECT_EQ(count(), step.lines) << (step.key == Qt::Key_Z ? "undo" : "redo");
    }
    // A new change drops what could be redone.
    d.draw(n - 20, p, n - 15, p + 1);
    EXPECT_FALSE(d.drawings().CanRedo());
    ASSERT_EQ(count(), 3u);

    // A drag moves a drawing by bars and price; Ctrl+drag leaves it and moves a copy; a locked one stays.
    d.gp().Render();
    const formula::paint::XXLine first = d.lines()[0];
    const QPoint on = d.gp().Painter(0).AnchorPixel(first.bar1, first.value1);
    ASSERT_EQ(d.gp().Painter(0).LineAt(on), 0);
    const QPoint by(-3 * d.gp().Scale(), 20);
    QTest::mousePress(&d.gp(), Qt::LeftButton, Qt::ControlModifier, on);
    QTest::mouseMove(&d.gp(), on + by);
    QTest::mouseRelease(&d.gp(), Qt::LeftButton, Qt::ControlModifier, on + by);
    ASSERT_EQ(count(), 4u);
    EXPECT_EQ(d.lines()[0].bar1, first.bar1);
    EXPECT_EQ(d.lines()[3].bar1, first.bar1 - 3);
    EXPECT_EQ(d.lines()[3].bar2 - d.lines()[3].bar1, first.bar2 - first.bar1);
    EXPECT_LT(d.lines()[3].value1, first.value1);
    key(Qt::Key_Z); // the copy goes in one step
    EXPECT_EQ(count(), 3u);

    d.drawings().SetLocked(0, true);
    QTest::mousePress(&d.gp(), Qt::LeftButton, {}, on);
    QTest::mouseMove(&d.gp(), on + by);
    QTest::mouseRelease(&d.gp(), Qt::LeftButton, {}, on + by);
    EXPECT_EQ(d.lines()[0].bar1, first.bar1);
    ASSERT_TRUE(d.gp().SelectLine(0, 0));
    EXPECT_FALSE(d.gp().DeleteSelectedLine());
    EXPECT_EQ(count(), 3u);

    // 锁定 in the context menu shows and turns the lock.
    QMenu* menu = d.gp().ContextMenu();
    QAction* lock = d.gp().MenuItem("miLockDrawing");
    ASSERT_NE(lock, nullptr);
    QContextMenuEvent at(QContextMenuEvent::Mouse, on, d.gp().mapToGlobal(on));
    QCoreApplication::sendEvent(&d.gp(), &at); // pops the menu up without waiting for it
    menu->hide();
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_TRUE(lock->isChecked());
    lock->trigger();
    EXPECT_FALSE(d.lines()[0].locked);
}
