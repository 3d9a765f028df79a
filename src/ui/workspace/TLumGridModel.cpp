/*
 * Stores a grid's texts and non-owned picture pointers in row-major vectors of rows × cols, along
 * with per-column titles and alignments. Colours, fonts and title alignment are asked of the grid
 * for each paint. Every setter emits dataChanged or headerDataChanged for just the range it
 * touched, and TLumColGrid's dataChanged turns these into a timed repaint. Resize resets the
 * model, so views drop their cached layout.
 */
#include "ui/workspace/TLumGridModel.h"

#include "ui/workspace/TLumColGrid.h"

#include <algorithm>

namespace zepora::ui {

TLumGridModel::TLumGridModel(TLumColGrid& grid) : QAbstractTableModel(&grid), m_grid(grid)
{
    // m_rows and m_cols already start at 1, but m_texts is empty, so the empty check in Resize
    // forces the first allocation.
    Resize(1, 1);
}

int TLumGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TLumGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant TLumGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int c = index.column();
    const int r = index.row();
    switch (role) {
    case Qt::DisplayRole:
        // Row-major: with 2 columns, cell (c 1, r 3) sits at 3 × 2 + 1 = 7.
        return m_texts[at(c, r)];
    case Qt::DecorationRole:
        // The pixmap is not owned; each paint copies it into the QVariant.
        if (const QPixmap* p = m_pictures[at(c, r)]) return *p;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Alignment(c) | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // CellStyle runs once per colour role, so a cell's colour rule is evaluated twice per
        // paint.
        return m_grid.CellStyle(c, r).font;
    case Qt::BackgroundRole:
        return m_grid.CellStyle(c, r).background;
    case Qt::FontRole:
        return m_grid.CellFont(c, r);
    default:
        return {};
    }
}

QVariant TLumGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_cols) return {};
    if (role == Qt::DisplayRole) return m_titles[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(m_grid.TitleAlignment(section));
    return {};
}

Qt::ItemFlags TLumGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editable flags appear only when ReadOnly is false; the view's edit triggers are off either
    // way.
    if (!m_grid.ReadOnly) f |= Qt::ItemIsEditable;
    return f;
}

void TLumGridModel::Resize(int rows, int cols)
{
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    // Skipping an unchanged size avoids a model reset that would clear the view's selection.
    if (rows == m_rows && cols == m_cols && !m_texts.empty()) return;
    beginResetModel();
    std::vector<QString> texts(static_cast<std::size_t>(rows) * cols);
    std::vector<const QPixmap*> pictures(texts.size(), nullptr);
    // Cells inside both the old and new sizes move to their new positions, and the rest start
    // empty. at() still uses the old m_cols here, so m_cols must only change after this loop.
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(cols, m_cols) && !m_texts.empty(); ++c) {
            texts[static_cast<std::size_t>(r) * cols + c] = std::move(m_texts[at(c, r)]);
            pictures[static_cast<std::size_t>(r) * cols + c] = m_pictures[at(c, r)];
        }
    m_rows = rows;
    m_cols = cols;
    m_texts = std::move(texts);
    m_pictures = std::move(pictures);
    // Existing titles and alignments stay; new columns get an empty title and left alignment.
    m_titles.resize(static_cast<std::size_t>(cols));
    m_align.resize(static_cast<std::size_t>(cols), Qt::AlignLeft);
    endResetModel();
}

void TLumGridModel::SetText(int c, int r, const QString& text)
{
    if (c < 0 || r < 0 || c >= m_cols || r >= m_rows) return;
    QString& cell = m_texts[at(c, r)];
    // An unchanged text emits nothing, so repeated identical ticks cause no repaint.
    if (cell == text) return;
    cell = text;
    CellChanged(c, r);
}

const QString& TLumGridModel::Text(int c, int r) const
{
    // Out-of-range reads return a reference to one shared empty string.
    static const QString none;
    if (c < 0 || r < 0 || c >= m_cols || r >= m_rows) return none;
    return m_texts[at(c, r)];
}

void TLumGridModel::SetPicture(int c, int r, const QPixmap* picture)
{
    if (c < 0 || r < 0 || c >= m_cols || r >= m_rows) return;
    m_pictures[at(c, r)] = picture;
    CellChanged(c, r);
}

const QPixmap* TLumGridModel::Picture(int c, int r) const
{
    if (c < 0 || r < 0 || c >= m_cols || r >= m_rows) return nullptr;
    return m_pictures[at(c, r)];
}

void TLumGridModel::ClearCells()
{
    for (auto& t : m_texts) t.clear();
    std::fill(m_pictures.begin(), m_pictures.end(), nullptr);
    AllChanged();
}

void TLumGridModel::SetTitle(int c, const QString& text)
{
    if (c < 0 || c >= m_cols) return;
    m_titles[static_cast<std::size_t>(c)] = text;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

QString TLumGridModel::Title(int c) const
{
    return c >= 0 && c < m_cols ? m_titles[static_cast<std::size_t>(c)] : QString();
}

void TLumGridModel::SetAlignment(int c, Qt::Alignment a)
{
    if (c < 0 || c >= m_cols) return;
    m_align[static_cast<std::size_t>(c)] = a;
    ColumnChanged(c);
}

Qt::Alignment TLumGridModel::Alignment(int c) const
{
    return c >= 0 && c < m_cols ? m_align[static_cast<std::size_t>(c)] : Qt::AlignLeft;
}

void TLumGridModel::CellChanged(int c, int r)
{
    const QModelIndex i = index(r, c);
    emit dataChanged(i, i);
}

void TLumGridModel::RowChanged(int r, int fromCol, int toCol)
{
    if (r < 0 || r >= m_rows) return;
    // Columns are clamped to the model: RowChanged(2, -1, 99) with 12 columns covers columns 0 to
    // 11.
    emit dataChanged(index(r, std::max(fromCol, 0)), index(r, std::min(toCol, m_cols - 1)));
}

void TLumGridModel::ColumnChanged(int c)
{
    if (c < 0 || c >= m_cols) return;
    emit dataChanged(index(0, c), index(m_rows - 1, c));
}

void TLumGridModel::AllChanged()
{
    // The model always has at least one row and column, so this range is valid even when the grid
    // has no data rows.
    emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

} // namespace zepora::ui
