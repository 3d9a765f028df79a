/*
 * Adds undo, redo, dragging, copying and locking to the drawn lines of a chart's first pane, and
 * saves them per symbol and period. Sync compares Painter(0).Lines with the m_last snapshot; when
 * they differ, it pushes the old snapshot onto a bounded undo stack, takes the new one and writes
 * it to the DrawingStore. An event filter on the chart calls Sync around keys, clicks, menus,
 * paints and focus loss, and handles left-button drags of existing lines itself. The frame's load
 * and close callbacks are chained, so loading takes the lines from the store and closing saves and
 * removes the filter.
 */
#include "chart/state/ChartDrawings.h"

#include "chart/control/TGP.h"
#include "chart/editors/EditorTexts.h"
#include "chart/state/ChartState.h"
#include "chart/state/DrawingStore.h"
#include "chart/tabs/TfrmStockChart.h"
#include "formula/paint/LineGeometry.h"
#include "formula/paint/TGSPainter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace zepora::chart {

namespace {

using formula::paint::XXLine;

// Compares two drawings field by field; this is how Sync tells whether the pane's lines changed
// since the last snapshot.
bool same(const XXLine& a, const XXLine& b)
{
    return a.kind == b.kind && a.name == b.name && a.colour == b.colour && a.pointCount == b.pointCount &&
           a.penStyle == b.penStyle && a.penWidth == b.penWidth && a.fontSize == b.fontSize && a.text == b.text &&
           a.bar1 == b.bar1 && a.bar2 == b.bar2 && a.bar3 == b.bar3 && a.value1 == b.value1 &&
           a.value2 == b.value2 && a.value3 == b.value3 && a.locked == b.locked;
}

bool same(const ChartDrawings::Lines& a, const ChartDrawings::Lines& b)
{
    // The four-iterator std::equal also compares lengths, so an added or removed line counts as a
    // change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const XXLine& x, const XXLine& y) { return same(x, y); });
}

} // namespace

ChartDrawings::ChartDrawings(TfrmStockChart& frame, std::shared_ptr<DrawingStore> store)
    : QObject(&frame)
    , m_frame(frame)
    , m_store(std::move(store))
{
    // Wraps any earlier OnLoaded handler and calls it after the stored lines are in place.
    auto previous = frame.OnLoaded;
    frame.OnLoaded = [this, previous](TfrmStockChart& sender) {
        loaded();
        if (previous)
            previous(sender);
    };
    auto closing = frame.OnClosing;
    // On close, a last Sync saves pending edits before the filter is removed.
    frame.OnClosing = [this, closing] {
        Sync();
        m_frame.Chart->removeEventFilter(this);
        if (closing)
            closing();
    };
    frame.Chart->installEventFilter(this);
    addLockItem();
}

void ChartDrawings::loaded()
{
    // Without a store, the pane is cleared to no lines.
    Lines lines;
    if (m_store)
        for (const SavedDrawing& d : m_store->Get(m_frame.ChartSymbol, m_frame.Period))
            lines.push_back(LoadDrawing(m_frame, d));
    // A newly loaded symbol or period starts a fresh history, and any drag in progress is dropped.
    m_undo.clear();
    m_redo.clear();
    m_moving = -1;
    restore(lines);
}

void ChartDrawings::restore(const Lines& lines)
{
    TGP& gp = *m_frame.Chart;
    gp.Painter(0).Lines = lines;
    // m_last is set to the same lines, so the next Sync sees no change and restoring never becomes
    // an undo step itself.
    m_last = lines;
    gp.SelectLine(-1, -1);
    gp.Redraw();
}

void ChartDrawings::store()
{
    // Nothing is written while the frame is not Loaded.
    if (!m_store || !m_frame.Loaded)
        return;
    std::vector<SavedDrawing> saved;
    for (const XXLine& line : m_last)
        saved.push_back(SaveDrawing(m_frame, line));
    m_store->Put(m_frame.ChartSymbol, m_frame.Period, std::move(saved));
}

void ChartDrawings::Sync()
{
    // Lines of a history still loading are not the user's; a drag becomes one change when it ends.
    if (!m_frame.Loaded || m_moving >= 0)
        return;
    const Lines& now = m_frame.Chart->Painter(0).Lines;
    if (same(now, m_last))
        return;
    // Beyond kUndoDepth snapshots, the oldest is dropped; any new change discards the redo stack.
    m_undo.push_back(m_last);
    if (m_undo.size() > kUndoDepth)
        m_undo.erase(m_undo.begin());
    m_redo.clear();
    m_last = now;
    store();
}

bool ChartDrawings::Undo()
{
    // Sync first, so an edit not yet recorded is recorded and then undone, rather than lost.
    Sync();
    if (m_undo.empty())
        return false;
    // The current snapshot moves to redo, and the popped one is shown and saved.
    m_redo.push_back(m_last);
    Lines back = std::move(m_undo.back());
    m_undo.pop_back();
    restore(back);
    store();
    return true;
}

bool ChartDrawings::Redo()
{
    Sync();
    if (m_redo.empty())
        return false;
    m_undo.push_back(m_last);
    Lines again = std::move(m_redo.back());
    m_redo.pop_back();
    restore(again);
    store();
    return true;
}

void ChartDrawings::SetLocked(int index, bool locked)
{
    // Syncing before and after makes the lock change an undo step of its own.
    Sync();
    auto& lines = m_frame.Chart->Painter(0).Lines;
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return;
    lines[static_cast<size_t>(index)].locked = locked;
    Sync();
}

bool ChartDrawings::pressed(const QPoint& at, bool copy)
{
    TGP& gp = *m_frame.Chart;
    // Only pane 0 lines can be grabbed, and not while a drawing tool is active; false lets the
    // chart handle the click.
    if (gp.Tool().Drawing || gp.PaneAt(at) != 0)
        return false;
    auto& lines = gp.Painter(0).Lines;
    const int index = gp.Painter(0).LineAt(at);
    // A locked line can still be copied with Ctrl, but not moved; the copy starts unlocked.
    if (index < 0 || (lines[static_cast<size_t>(index)].locked && !copy))
        return false;
    // Pending changes are recorded before m_moving blocks Sync for the drag. A copy is added after
    // this point, so the copy and its move undo as one step.
    Sync();
    m_moving = index;
    if (copy) {
        XXLine twin = lines[static_cast<size_t>(index)];
        twin.locked = false;
        lines.push_back(twin);
        m_moving = static_cast<int>(lines.size()) - 1;
    }
    m_from = at;
    // The start point and start line are kept, so each move applies the whole offset to the
    // original and errors do not build up.
    m_original = lines[static_cast<size_t>(m_moving)];
    gp.SelectLine(0, m_moving);
    return true;
}

void ChartDrawings::dragTo(const QPoint& at)
{
    TGP& gp = *m_frame.Chart;
    const formula::paint::TGSPainter& painter = gp.Painter(0);
    // Offsets are measured from the press point: a move from the column of bar 100 to that of bar
    // 103 adds 3 to each bar index.
    const int bars = formula::paint::BarOfColumn(painter.Layout(), at.x()) -
                     formula::paint::BarOfColumn(painter.Layout(), m_from.x());
    const float price = formula::paint::PriceOfRow(painter.Frame(), at.y()) -
                        formula::paint::PriceOfRow(painter.Frame(), m_from.y());
    XXLine line = m_original;
    line.bar1 += bars;
    line.bar2 += bars;
    line.value1 += price;
    line.value2 += price;
    // Only kinds with a third point get it moved.
    if (line.HasPoint3()) {
        line.bar3 += bars;
        line.value3 += price;
    }
    gp.Painter(0).Lines[static_cast<size_t>(m_moving)] = line;
    gp.Redraw();
}

bool ChartDrawings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_frame.Chart)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Z and Ctrl+Y are consumed here. Other keys first record the edits made so far and
        // then pass on.
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y)) {
            key->key() == Qt::Key_Z ? Undo() : Redo();
            return true;
        }
        Sync();
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Each press records pending edits, and the press is consumed only when it grabs a line,
        // so other clicks reach the chart.
        Sync();
        return mouse->button() == Qt::LeftButton &&
               pressed(mouse->position().toPoint(), mouse->modifiers().testFlag(Qt::ControlModifier));
    }
    case QEvent::MouseMove:
        // Moves are consumed only during a drag.
        if (m_moving < 0)
            return false;
        dragTo(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (m_moving < 0)
            return false;
        // m_moving is cleared first, because Sync does nothing while it is set.
        m_moving = -1;
        Sync();
        return true;
    case QEvent::ContextMenu:
        Sync();
        // Remembers the line under the menu point for the lock item; this is negative when there
        // is no line there.
        m_menuLine = m_frame.Chart->Painter(0).LineAt(static_cast<QContextMenuEvent*>(event)->pos());
        return false;
    case QEvent::Paint:
    case QEvent::FocusOut:
    case QEvent::Hide:
        // These events pick up edits made outside this filter.
        Sync();
        return false;
    default:
        return false;
    }
}

void ChartDrawings::addLockItem()
{
    TGP& gp = *m_frame.Chart;
    QMenu* menu = gp.ContextMenu();
    m_lock = menu->addAction(EditorText(gp.Resources, "ChartWorkspace", "miLockDrawing", "锁定"));
    m_lock->setObjectName(QStringLiteral("miLockDrawing"));
    m_lock->setCheckable(true);
    // The action's new checked state becomes the lock of the line saved at the context-menu event.
    connect(m_lock, &QAction::triggered, this, [this](bool on) { SetLocked(m_menuLine, on); });
    // Before the menu opens, the item is disabled when no line was under the pointer and otherwise
    // shows that line's current lock.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const Lines& lines = m_frame.Chart->Painter(0).Lines;
        const bool on = m_menuLine >= 0 && m_menuLine < static_cast<int>(lines.size());
        m_lock->setEnabled(on);
        m_lock->setChecked(on && lines[static_cast<size_t>(m_menuLine)].locked);
    });
}

} // namespace zepora::chart
