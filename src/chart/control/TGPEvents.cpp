// Mouse and keys: presses activate panes, select line objects, start drawings and trade from the quote
// boxes; drags scroll, resize panes and the board; the wheel and the keys zoom, walk the cursor and
// choose the pane count.
#include "chart/control/TGPPane.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

namespace zepora::chart {

namespace {

bool isPane(TWeiStyle ws)
{
    return ws >= TWeiStyle::wsGS1 && ws <= TWeiStyle::wsGS10;
}

} // namespace

void TGP::mousePressEvent(QMouseEvent* event)
{
    if (isVisible() && parentWidget() && parentWidget()->isVisible())
        setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    DragX = at.x();
    DragY = at.y();
    HitTest(at.x(), at.y());
    const bool left = event->button() == Qt::LeftButton;
    // An armed drawing tool takes precedence over the price lines.
    if (left && !m_tool.Drawing && m_weiStyle == TWeiStyle::wsGS1 &&
        (m_overlay->Press(at) || m_alertOverlay->Press(at))) {
        DragX = DragY = -1;
        return;
    }
    if (m_tool.Drawing && left && m_weiStyle == TWeiStyle::wsGS1 && m_hitPane == 0) {
        if (m_tool.PointCount == 0)
            beginDrawing(at);
        return;
    }
    if (m_weiStyle == TWeiStyle::wsBTab || m_weiStyle == TWeiStyle::wsTab)
        return;
    if (isPane(m_weiStyle)) {
        SetActivePane(m_hitPane);
        if (left)
            selectLineAt(at);
    }
    if (!m_props.ShowBoard)
        return QWidget::mousePressEvent(event);
    // Trades come from the left button; the right one opens the menu.
    if (left && m_bidBox.contains(at) && OnTradeEvent)
        OnTradeEvent(*this, m_props.StkLabel, true);
    else if (left && m_askBox.contains(at) && OnTradeEvent)
        OnTradeEvent(*this, m_props.StkLabel, false);
}

void TGP::mouseReleaseEvent(QMouseEvent* event)
{
    DragX = DragY = -1;
    if (event->button() == Qt::LeftButton &&
        (m_overlay->Release(event->position().toPoint()) || m_alertOverlay->Release(event->position().toPoint())))
        return;
    if (m_tool.Drawing && m_tool.PointCount > 0 && event->button() == Qt::LeftButton)
        return finishDrawing(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void TGP::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    if (m_tool.Drawing && m_tool.PointCount > 0)
        return moveDrawing(at);
    if (m_overlay->Move(at) || m_alertOverlay->Move(at))
        return;
    // Hover is followed with or without the focus: the box outline and the cursor shape answer at once.
    CursorX = at.x();
    CursorY = at.y();
    if (DragX < 0) {
        if (m_bidBox.contains(at) || m_askBox.contains(at)) {
            unsetCursor();
            return updateHover(at);
        }
        HitTest(at.x(), at.y());
        if (!m_tool.Drawing && m_weiStyle == TWeiStyle::wsGS1)
            if (!m_overlay->Hover(at)) m_alertOverlay->Hover(at);
        updateHover(at);
        if (m_props.ShowCursor)
            redrawCursor();
        return;
    }
    if (m_weiStyle == TWeiStyle::wsBSize)
        dragBoardEdge(at.x());
    else if (m_weiStyle == TWeiStyle::wsKSize)
        dragSeparator(at.y());
    else if (!m_props.ShowFs)
        dragScroll(at.x());
    else
        updateHover(at); // the time-share view does not scroll; the board follows the minute under the mouse
}

void TGP::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Not handed on as a second press: a double click on a quote box opens one order, not two. The
    // region is the double click's own (no press need come before it).
    const QPoint at = event->position().toPoint();
    HitTest(at.x(), at.y());
    if (m_props.ShowHint && m_weiStyle == TWeiStyle::wsGS1 && !m_props.ShowFs)
        SetShowCursor(!m_props.ShowCursor);
    event->accept();
    if (ONGPDBClick)
        ONGPDBClick(*this, m_weiStyle);
}

void TGP::wheelEvent(QWheelEvent* event)
{
    m_wheel += event->angleDelta().y();
    for (; m_wheel >= 120; m_wheel -= 120) {
        ZoomIn();
        if (ONMouseWheelUp)
            ONMouseWheelUp(*this);
    }
    for (; m_wheel <= -120; m_wheel += 120) {
        ZoomOut();
        if (ONMouseWheelDown)
            ONMouseWheelDown(*this);
    }
    event->accept();
}

void TGP::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_props.ShowMenu)
        return QWidget::contextMenuEvent(event);
    // The menu takes the release of the press that opened it.
    DragX = DragY = -1;
    if (m_tool.PointCount > 0)
        CancelDrawing();
    // A line's own menu (an alert's) before the chart's.
    HitTest(event->pos().x(), event->pos().y());
    if (m_weiStyle == TWeiStyle::wsGS1 && m_alertOverlay->ContextClick(event->pos(), event->globalPos()))
        return event->accept();
    PrepareContextMenu(event->pos())->popup(event->globalPos());
    event->accept();
}

void TGP::leaveEvent(QEvent* event)
{
    updateHover(QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

// Hover and the bar under the mouse change only the board: the panes are not painted again.
void TGP::updateHover(const QPoint& at)
{
    m_hoverBid = m_bidBox.contains(at);
    m_hoverAsk = m_askBox.contains(at);
    if (!m_props.ShowBoard)
        return;
    m_boardDirty = true;
    if (m_dirty)
        return Redraw();
    if (canPaint())
        update(QRect(PanesWidth(), 0, m_props.BoradWidth, height()));
}

void TGP::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((event->modifiers() & Qt::AltModifier) && key >= Qt::Key_0 && key <= Qt::Key_9) {
        SetTechWindows(key == Qt::Key_0 ? kPanes : key - Qt::Key_0);
        return event->accept();
    }
    switch (key) {
    case Qt::Key_Up:
        ZoomIn();
        break;
    case Qt::Key_Down:
        ZoomOut();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!m_props.ShowHint)
            return QWidget::keyPressEvent(event);
        // The time-share view has no crosshair to walk.
        if (!m_props.ShowFs)
            keyCursor(key == Qt::Key_Right);
        break;
    case Qt::Key_F5:
        SetShowFs(!m_props.ShowFs);
        break;
    case Qt::Key_Escape:
        if (m_overlay->Cancel() || m_alertOverlay->Cancel())
            break;
        // An armed tool goes first; the next Esc takes the crosshair away.
        if (m_tool.Drawing)
            CancelDrawing();
        else if (m_props.ShowCursor)
            SetShowCursor(false);
        else
            return QWidget::keyPressEvent(event);
        break;
    case Qt::Key_Delete:
        if (!DeleteSelectedLine())
            return QWidget::keyPressEvent(event);
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void TGP::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    Redraw();
}

void TGP::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (CursorY != kKeyboardCursor)
        CursorX = CursorY = -1;
    DragX = DragY = -1;
    // A drawing gesture cut short starts again with the next press; the tool stays armed.
    if (m_tool.PointCount > 0) {
        releaseMouse();
        m_tool.PointCount = 0;
    }
    Redraw();
}

} // namespace zepora::chart
