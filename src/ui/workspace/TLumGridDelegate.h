#pragma once

#include <QStyledItemDelegate>

namespace zepora::ui {

class TLumColGrid;

// Paints a grid's cells: the grid's own drawing when it has one for the cell (trend arrows), otherwise
// text and picture in the cell's colours; the selection in the grid's selection colours or not at all.
class TLumGridDelegate : public QStyledItemDelegate {
public:
    explicit TLumGridDelegate(TLumColGrid& grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TLumColGrid& m_grid;
};

} // namespace zepora::ui
