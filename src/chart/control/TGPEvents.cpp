// Mouse and keys: the active pane, the quote boxes, the hover outline, zoom and the keyboard cursor.
// Dragging, the separators, the board edge, drawing tools and the context menu build on these handlers.
#include "chart/control/TGPPane.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace zepora::chart {

void TGP::mousePressEvent(QMouseEvent* event)
{
    if (isVisible() && parentWidget() && parentWidget()->isVisible())
        setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    DragX = at.x();
    DragY = at.y();
    const int pane = PaneAt(at);
    if (pane >= 0)
        SetActivePane(pane);
    if (m_props.ShowBoard && event->button() == Qt::LeftButton) {
        if (m_bidBox.contains(at) && OnTradeEvent)
            OnTradeEvent(*this, m_props.StkLabel, true);
        else if (m_askBox.contains(at) && OnTradeEvent)
            OnTradeEvent(*this, m_props.StkLabel, false);
    }
    QWidget::mousePressEvent(event);
}

void TGP::mouseReleaseEvent(QMouseEvent* event)
{
    DragX = DragY = -1;
    QWidget::mouseReleaseEvent(event);
}

void TGP::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!hasFocus())
        return;
    const QPoint at = event->position().toPoint();
    CursorX = at.x();
    CursorY = at.y();
    if (DragX >= 0)
        return;
    updateHover(at);
    if (m_props.ShowCursor)
        Redraw();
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
    switch (event->key()) {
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
        keyCursor(event->key() == Qt::Key_Right);
        break;
    case Qt::Key_F5:
        // The time-share view is not built; the key is taken so it changes nothing.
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
    Redraw();
}

} // namespace zepora::chart
