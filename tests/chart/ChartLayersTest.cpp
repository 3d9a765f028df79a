// The chart paints its panes once into a picture and lays what follows the mouse over it: a crosshair
// move or a tick must give the very frame a whole repaint gives.
#include "ChartFixture.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <random>

using namespace zepora;
using namespace zepora::test;

namespace {

void moveTo(TGP* gp, QPoint at)
{
    QMouseEvent e(QEvent::MouseMove, at, gp->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(gp, &e);
}

// The frame as the chart brought it up to date, and the frame a whole repaint gives now.
void expectSameAsWholeRepaint(TGP* gp, const char* what)
{
    const QImage quick = gp->Image().copy();
    gp->Render();
    const QImage whole = gp->Image();
    ASSERT_EQ(quick.size(), whole.size());
    int differ = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (quick.pixel(x, y) != whole.pixel(x, y) && differ++ == 0)
                first = QPoint(x, y);
    EXPECT_EQ(differ, 0) << what << ": first at " << first.x() << "," << first.y();
}

struct ChartWithPanes : Chart {
    ChartWithPanes()
        : Chart(900, 560)
    {
        load(400);
        gp->AddIndicator("MA", false);
        gp->AddIndicator("MACD", false);
        gp->AddIndicator("KDJ", true);
        gp->SetShowBoard(true);
        gp->SetShowBar3d(true);
        gp->SetShowHighLow(true);
        gp->Render();
    }
};

} // namespace

TEST(ChartLayers, crosshairMovesRepaintOnlyTheOverlayAndMatchAWholeRepaint)
{
    ChartWithPanes c;
    c.gp->SetShowCursor(true);
    c.gp->Image();
    const TGP::PaintCounts before = c.gp->Counts();
    const struct {
        QPoint at;
        const char* what;
    } moves[] = {
        {{300, 120}, "over the price pane"},       {{305, 124}, "a few pixels on"},
        {{310, c.gp->PaneTop(1)}, "on a separator"}, {{620, c.gp->PaneTop(2) + 30}, "into the last pane"},
        {{20, 200}, "near the left edge"},         {{660, 200}, "over the value axis (forgotten)"},
        {{400, 548}, "over the date axis"},        {{450, 100}, "back over the price pane"},
    };
    for (const auto& m : moves) {
        moveTo(c.gp, m.at);
        expectSameAsWholeRepaint(c.gp, m.what);
        // The comparison repainted whole; the next move starts from that frame like any other.
    }
    EXPECT_GE(c.gp->Counts().overlayFrames - before.overlayFrames, static_cast<int>(std::size(moves)));
    // The moves themselves painted no pane: the whole repaints of the comparisons did, three panes each.
    EXPECT_EQ(c.gp->Counts().wholePanes - before.wholePanes, 3 * static_cast<int>(std::size(moves)));
}

TEST(ChartLayers, aTickRepaintsTheNewestBarsAsAWholeRepaintWould)
{
    ChartWithPanes c;
    c.gp->SetShowCursor(true);
    moveTo(c.gp, QPoint(300, 150));
    c.gp->Image();
    const double close = Chart::closeOf(399);
    enum Part { kSome, kNone, kAny }; // panes painted only from the newest bars on
    struct Tick {
        bool newBar;
        double close;
        Part part;
        const char* what;
    } ticks[] = {
        {false, close + 0.05, kSome, "a tick within the range"},
        {false, close - 0.05, kSome, "and back"},
        {false, close + 80, kAny, "a tick beyond the range (the price pane whole)"},
        {false, close, kAny, "back into the range: the range shrinks"},
        {true, close, kNone, "a new bar moves the view"},
    };
    for (const Tick& t : ticks) {
        const TGP::PaintCounts before = c.gp->Counts();
        c.tick(t.newBar, t.close);
        expectSameAsWholeRepaint(c.gp, t.what);
        const int part = c.gp->Counts().partPanes - before.partPanes;
        if (t.part == kSome) {
            EXPECT_GE(part, 1) << t.what;
        } else if (t.part == kNone) {
            EXPECT_EQ(part, 0) << t.what;
        }
    }
}

TEST(ChartLayers, aLineAtTheLastValueAcrossThePaneIsRepaintedWhole)
{
    ChartWithPanes c;
    c.lib.Add("LASTCLOSE", "TECHNAME LASTCLOSE\r\nX:CONST(C);\r\nY:C;\r\n");
    c.gp->AddIndicator("LASTCLOSE", true);
    c.gp->Render();
    ASSERT_EQ(c.gp->TechWindows(), 4);
    // The line of the last close moves across the whole pane, far left of the newest bar.
    c.tick(false, Chart::closeOf(399) - 3);
    expectSameAsWholeRepaint(c.gp, "the constant line moved");
}

// The five panes the chart opens with, fed random ticks (every fourth a new bar, some beyond the range)
// under each state of the cursor; a few ticks are painted between comparisons so that what a partial
// repaint leaves behind adds up. The board is painted again only when what it shows changed.
TEST(ChartLayers, randomTicksUnderEachCursorMatchAWholeRepaint)
{
    enum Cursor { kAway, kOnLastBar, kNone, kKeyboard, kQuoteBetween };
    const struct {
        Cursor cursor;
        bool boardEachTick; // else only a new bar brings the board again
        const char* what;
    } cases[] = {
        {kAway, false, "the crosshair away from the newest bar"},
        {kOnLastBar, true, "the crosshair on the newest bar"},
        {kNone, false, "no crosshair"},
        {kKeyboard, true, "the keyboard cursor on the newest bar"},
        {kQuoteBetween, true, "a quote between the ticks"},
    };
    std::mt19937 random(26);
    for (const auto& k : cases) {
        ChartWithPanes c;
        c.gp->AddIndicator("RSI", false);
        c.gp->AddIndicator("CCI", true);
        ASSERT_EQ(c.gp->TechWindows(), 5);
        c.gp->setFocus();
        c.gp->SetShowCursor(k.cursor != kNone);
        c.gp->Render();
        c.gp->SetShowHint(true);
        const formula::paint::TGSPainter& price = c.gp->Painter(0);
        if (k.cursor != kKeyboard)
            moveTo(c.gp, QPoint(300, 150));
        double close = Chart::closeOf(399);
        std::uniform_real_distribution<double> step(-0.4, 0.4);
        for (int i = 1; i <= 12; ++i) {
            // Onto the newest bar again after a new bar moved the view.
            if (k.cursor == kOnLastBar)
                moveTo(c.gp, QPoint(price.Layout().centre(price.LastBar()), 150));
            // Left puts the keyboard cursor on the bar before the newest, Right walks it on.
            for (int keys = 0; k.cursor == kKeyboard && c.gp->CursorBar() != c.gp->BarCount() - 1 && keys < 3; ++keys) {
                QKeyEvent press(QEvent::KeyPress, c.gp->CursorBar() < 0 ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
                QCoreApplication::sendEvent(c.gp, &press);
                c.gp->Image();
            }
            c.gp->Image();
            if (k.cursor == kOnLastBar || k.cursor == kKeyboard) {
                ASSERT_EQ(c.gp->CursorBar(), c.gp->BarCount() - 1) << k.what;
            }
            const TGP::PaintCounts before = c.gp->Counts();
            const bool newBar = i % 4 == 0; // the view moves on: everything is painted again
            close += i % 5 == 0 ? 30 * step(random) : step(random);
            if (k.cursor == kQuoteBetween) {
                model::TTickRec quote = c.gp->LastTick();
                quote.Bid = close;
                quote.Ask = close + 0.5;
                c.gp->SetLastTick(quote);
            }
            c.tick(newBar, close);
            c.gp->Image();
            const TGP::PaintCounts after = c.gp->Counts();
            EXPECT_EQ(after.boards - before.boards, k.boardEachTick || newBar ? 1 : 0) << k.what << ", tick " << i;
            if (i % 3 == 0)
                expectSameAsWholeRepaint(c.gp, k.what);
        }
    }
}
