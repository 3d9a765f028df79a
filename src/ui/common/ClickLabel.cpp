/*
 * Emits clicked only when a left press and the matching left release both land on the label, so
 * moving off the label before releasing cancels the click.
 */
#include "ui/common/ClickLabel.h"

#include <QMouseEvent>

namespace zepora::ui {

ClickLabel::ClickLabel(QWidget* parent) : ClickLabel(QString(), parent) {}

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, or one ending a press by another button, only clears the
    // pressed state.
    const bool inside = rect().contains(event->position().toPoint());
    if (m_pressed && event->button() == Qt::LeftButton && inside) emit clicked();
    m_pressed = false;
    event->accept();
}

} // namespace zepora::ui
