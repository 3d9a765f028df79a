#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>

#include <vector>

namespace zepora::ui {

class TLumColGrid;

// The cells of a column grid: texts and pictures in data coordinates, column titles and alignments.
// Colours and fonts are asked of the grid at paint time, so a tick only changes a text and marks the
// cell dirty; the view repaints what changed once per pass of the event loop.
class TLumGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TLumGridModel(TLumColGrid& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The shown row count is max(rows, 1), the column count max(cols, 1).
    void Resize(int rows, int cols);
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }

    void SetText(int c, int r, const QString& text);
    const QString& Text(int c, int r) const;
    void SetPicture(int c, int r, const QPixmap* picture);
    const QPixmap* Picture(int c, int r) const;
    void ClearCells();

    void SetTitle(int c, const QString& text);
    QString Title(int c) const;
    void SetAlignment(int c, Qt::Alignment a);
    Qt::Alignment Alignment(int c) const;

    void CellChanged(int c, int r);
    void RowChanged(int r, int fromCol, int toCol);
    void ColumnChanged(int c);
    void AllChanged();

private:
    std::size_t at(int c, int r) const { return static_cast<std::size_t>(r) * m_cols + c; }

    TLumColGrid& m_grid;
    int m_rows = 1;
    int m_cols = 1;
    std::vector<QString> m_texts;
    std::vector<const QPixmap*> m_pictures;
    std::vector<QString> m_titles;
    std::vector<Qt::Alignment> m_align;
};

} // namespace zepora::ui
