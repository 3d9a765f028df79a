/*
 * Paints each grid cell: it fills the background itself, lets the grid's DrawCell take over the
 * cell, and otherwise hands text and picture to the style.
 */
#include "ui/workspace/TLumGridDelegate.h"

#include "ui/workspace/TLumColGrid.h"

#include <QApplication>
#include <QPainter>

namespace zepora::ui {

TLumGridDelegate::TLumGridDelegate(TLumColGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

void TLumGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    // The style draws no highlight of its own; a selected row shows only through the grid's
    // colours, and only while ShowSelection is on.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (selected && m_grid.ShowSelection()) {
        opt.backgroundBrush = m_grid.SelectionColor;
        opt.palette.setColor(QPalette::Text, m_grid.SelectionTextColor);
    }
    // Cells without a background brush are filled black.
    painter->fillRect(opt.rect, opt.backgroundBrush.style() == Qt::NoBrush ? QBrush(Qt::black) : opt.backgroundBrush);
    if (m_grid.DrawCell(*painter, opt.rect, index.column(), index.row())) return;
    // The background is already painted, so the style must not paint it again.
    opt.backgroundBrush = Qt::NoBrush;
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

} // namespace zepora::ui
