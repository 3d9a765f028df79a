#pragma once

#include "formula/paint/XXLine.h"

#include <QObject>
#include <QPoint>

#include <memory>
#include <vector>

class QAction;

namespace zepora::chart {

class DrawingStore;
class TfrmStockChart;

// The line objects of one chart frame kept and edited: they come from the store when the history of a
// symbol and period is in and go back to it whenever they change; Ctrl+Z / Ctrl+Y undo and redo the
// last changes (draw, move, delete) while the chart has the focus; a drag moves a drawing by bars and
// price, with Ctrl held a copy of it; 锁定 in the context menu keeps one from being moved or deleted.
class ChartDrawings : public QObject {
    Q_OBJECT
public:
    static constexpr int kUndoDepth = 50;
    using Lines = std::vector<formula::paint::XXLine>;

    // `store` may be empty: the chart then keeps its drawings only while it shows them.
    ChartDrawings(TfrmStockChart& frame, std::shared_ptr<DrawingStore> store);

    // Takes in a change of the chart's line objects (the editing history and the store); called before
    // every event of the chart, so code that changes the lines directly calls it too.
    void Sync();
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Locks or unlocks a drawing of the price pane.
    void SetLocked(int index, bool locked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loaded();
    void restore(const Lines& lines);
    void store();
    bool pressed(const QPoint& at, bool copy);
    void dragTo(const QPoint& at);
    void addLockItem();

    TfrmStockChart& m_frame;
    std::shared_ptr<DrawingStore> m_store;
    Lines m_last;
    std::vector<Lines> m_undo, m_redo;
    int m_moving = -1; // the line a drag moves
    QPoint m_from;
    formula::paint::XXLine m_original;
    int m_menuLine = -1;
    QAction* m_lock = nullptr;
};

} // namespace zepora::chart
