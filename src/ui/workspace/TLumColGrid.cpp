/*
 * Implements the shared grid behaviour on top of a QTableView. The constructor builds a
 * TLumGridModel and a TLumGridDelegate over the grid, and most cell, title and redraw calls
 * forward straight to that model. At paint time the model asks back for colours and fonts through
 * CellStyle and CellFont, which layer bands, flicker trends and the subclass's GetCellColors hook.
 * Model change signals reach the overridden dataChanged, which only arms a single-shot timer, so
 * many updates collapse into one viewport repaint per kRepaintMs. Columns only grow, through
 * fitColumn and setWidthToColumns, which share m_widthExtra and m_sideways.
 */
#include "ui/workspace/TLumColGrid.h"

#include "core/Gbk.h"
#include "serial/TSYSResources.h"
#include "ui/common/GbkText.h"
#include "ui/workspace/TLumGridDelegate.h"
#include "ui/workspace/TLumGridModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace zepora::ui {

// The model and the delegate are both parented to the grid, so Qt destroys them with it.
TLumColGrid::TLumColGrid(std::string className, QWidget* parent)
    : QTableView(parent), m_className(std::move(className)), m_model(new TLumGridModel(*this))
{
    setObjectName(QString::fromStdString(m_className));
    setModel(m_model);
    setItemDelegate(new TLumGridDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(19);
    horizontalHeader()->setFixedHeight(19);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    m_cellFont = QFont(QStringLiteral("Tahoma"), 8);
    // Also sizes m_flicker and m_titleAlign, so SetColumn and SetFlickerColumn work on these
    // twelve columns until a subclass sets its own count.
    SetDataColCount(12);
    SetDataRowCount(0);
    // Single-shot, so a burst of cell changes leads to one viewport update after kRepaintMs rather
    // than one per change.
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(kRepaintMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { viewport()->update(); });
    connect(this, &QAbstractItemView::doubleClicked, this, &TLumColGrid::CellDoubleClicked);
    // selectionModel() exists only once setModel has run, so this connect has to stay after it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TLumColGrid::onCurrentChanged);
}

TLumColGrid::~TLumColGrid() = default;

void TLumColGrid::SetDataRowCount(int n)
{
    // Negative counts become 0, but the model still keeps one row (Resize clamps to 1), so
    // DataRowCount() can be 0 while the model has 1 row.
    m_dataRows = n < 0 ? 0 : n;
    m_model->Resize(m_dataRows, DataColCount());
}

int TLumColGrid::DataColCount() const
{
    return m_model->Cols();
}

void TLumColGrid::SetDataColCount(int n)
{
    // The per-column vectors follow the model's clamped count: n = 0 still gives one entry, and
    // entries that already exist keep their values.
    m_model->Resize(m_dataRows, n);
    m_flicker.resize(static_cast<std::size_t>(m_model->Cols()), false);
    m_titleAlign.resize(static_cast<std::size_t>(m_model->Cols()), Qt::Alignment());
}

void TLumColGrid::SetFontSize(int points)
{
    m_cellFont.setPointSize(points);
    RedrawAll();
}

void TLumColGrid::SetFontBold(bool bold)
{
    m_cellFont.setBold(bold);
    RedrawAll();
}

void TLumColGrid::SetCell(int c, int r, const QString& text)
{
    m_model->SetText(c, r, text);
}

QString TLumColGrid::GetCell(int c, int r) const
{
    return m_model->Text(c, r);
}

void TLumColGrid::SetCellPicture(int c, int r, const QPixmap* picture)
{
    m_model->SetPicture(c, r, picture);
}

const QPixmap* TLumColGrid::CellPicture(int c, int r) const
{
    return m_model->Picture(c, r);
}

void TLumColGrid::SetColumnTitle(int c, const QString& text)
{
    m_model->SetTitle(c, text);
}

QString TLumColGrid::ColumnTitle(int c) const
{
    return m_model->Title(c);
}

void TLumColGrid::SetColumn(int c, int width, Qt::Alignment cells, Qt::Alignment title)
{
    // Out-of-range columns are ignored, so a subclass can describe more columns than it has set.
    if (c < 0 || c >= DataColCount()) return;
    setColumnWidth(c, width);
    m_model->SetAlignment(c, cells);
    m_titleAlign[static_cast<std::size_t>(c)] = title;
}

Qt::Alignment TLumColGrid::TitleAlignment(int c) const
{
    if (c < 0 || c >= DataColCount()) return Qt::AlignCenter;
    const Qt::Alignment a = m_titleAlign[static_cast<std::size_t>(c)];
    // An unset title alignment falls back to the cells' one. For example, SetColumn(1, 110,
    // Qt::AlignRight) gives the title AlignRight | AlignVCenter.
    return (a ? a : m_model->Alignment(c)) | Qt::AlignVCenter;
}

void TLumColGrid::SetFlickerColumn(int c, bool on)
{
    if (c >= 0 && c < DataColCount()) m_flicker[static_cast<std::size_t>(c)] = on;
}

bool TLumColGrid::IsFlickerColumn(int c) const
{
    return c >= 0 && c < DataColCount() && m_flicker[static_cast<std::size_t>(c)];
}

void TLumColGrid::SelectDataRow(int r)
{
    if (r < 0 || r >= m_model->Rows()) return;
    {
        // Blocking the selection model's signals keeps onCurrentChanged from calling
        // DataRowSelected, so the hook runs once (below). The viewport is updated by hand because
        // the view misses the change as well.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(m_model->index(r, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    viewport()->update();
    DataRowSelected(r);
}

void TLumColGrid::SetShowSelection(bool on)
{
    m_showSelection = on;
    viewport()->update();
}

std::string TLumColGrid::Translate(std::string_view key, std::string_view def) const
{
    // The empty section holds the words shared by all grids.
    return m_resources ? m_resources->GetText("", key, def) : std::string(def);
}

std::string TLumColGrid::TranslateTitle(std::string_view key, std::string_view def) const
{
    return m_resources ? m_resources->GetText(m_className, key, def) : std::string(def);
}

QString TLumColGrid::GridTitle(int i, const char* utf8Default) const
{
    // For class "TLumAccountInfoGrid" and i = 0 the key is "TLumAccountInfoGrid_GridTitle(0)". The
    // default is converted to GBK because the table's texts are code page 936, and the result is
    // converted back for display.
    char key[128];
    std::snprintf(key, sizeof key, "%s_GridTitle(%d)", m_className.c_str(), i);
    return FromGbk(TranslateTitle(key, core::Utf8ToGbk(utf8Default)));
}

QString TLumColGrid::Word(const char* key, const char* utf8Default) const
{
    return FromGbk(Translate(key, core::Utf8ToGbk(utf8Default)));
}

TLumColGrid::CellColors TLumColGrid::CellStyle(int c, int r) const
{
    CellColors colors{m_fontColor, Qt::black};
    // Bands alternate by data row: even rows get m_band1, odd rows m_band2.
    if (m_bands) colors.background = (r % 2 == 0) ? m_band1 : m_band2;
    if (FlickerActive && IsFlickerColumn(c)) {
        // Trend -1 and 1 pick the down and up colours, and 100 marks a row that cannot be traded.
        // Any other value keeps the font colour.
        switch (GetRowTrend(r)) {
        case -1: colors.font = FlickerDownColor; break;
        case 1: colors.font = FlickerUpColor; break;
        case 100: colors.font = InactiveCaptionColor(); break;
        default: break;
        }
    }
    // The subclass hook runs last, so it can override anything the base rule chose.
    GetCellColors(c, r, colors);
    return colors;
}

QFont TLumColGrid::CellFont(int, int) const
{
    return m_cellFont;
}

bool TLumColGrid::DrawCell(QPainter&, const QRect&, int, int) const
{
    return false;
}

void TLumColGrid::GetCellColors(int, int, CellColors&) const {}

void TLumColGrid::RedrawCell(int c, int r)
{
    m_model->CellChanged(c, r);
}

void TLumColGrid::RedrawRow(int r, int fromCol, int toCol)
{
    m_model->RowChanged(r, fromCol, toCol);
}

void TLumColGrid::RedrawColumn(int c)
{
    m_model->ColumnChanged(c);
}

void TLumColGrid::RedrawAll()
{
    m_model->AllChanged();
}

int TLumColGrid::GetRowTrend(int) const
{
    return 0;
}

void TLumColGrid::DataCellDblClick(int, int) {}

void TLumColGrid::DataRowSelected(int) {}

void TLumColGrid::ClearData()
{
    // The row count goes to 0 first, but the model keeps one row. ClearCells then blanks that
    // row's text and picture.
    SetDataRowCount(0);
    m_model->ClearCells();
}

void TLumColGrid::SetupLook()
{
    m_fontColor = Qt::white;
    m_bands = true;
    m_band1 = QColor(0x09, 0x09, 0x09);
    m_band2 = QColor(0x16, 0x16, 0x15);
    SelectionColor = QColor(0x35, 0x35, 0x35);
    SelectionTextColor = QColor(0xD9, 0xD9, 0xD9);
    FlickerUpColor = QColor(0xFF, 0x50, 0x50);
    FlickerDownColor = QColor(0x00, 0xFF, 0xFF);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    setPalette(p);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral(
        "QTableView { background-color: #000000; color: #FFFFFF; gridline-color: #1B1B1B; border: none; }"
        "QHeaderView { background-color: #000000; border: none; }"
        "QHeaderView::section { color: #FFA313; border: none; border-right: 1px solid #000000;"
        " border-bottom: 1px solid #000000; padding: 0 2px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #474747, stop:1 #000000); }"
        "QTableCornerButton::section { background: #474747; border: none; }"));
    // Existing cells ask for their colours again, so the new look shows without waiting for a
    // tick.
    RedrawAll();
}

void TLumColGrid::BuildTitles() {}

void TLumColGrid::CellDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid()) return;
    // The hook takes (row, column), while the cell accessors take (column, row).
    DataCellDblClick(index.row(), index.column());
}

void TLumColGrid::setWidthToColumns(int extra)
{
    m_widthExtra = extra;
    // For example, two columns of 105 and 110 pixels with extra 2 give a fixed width of 217.
    int w = 0;
    for (int c = 0; c < DataColCount(); ++c) w += columnWidth(c);
    if (!m_sideways) {
        setFixedWidth(w + extra);
        return;
    }
    // Room for the vertical scroll bar, so that a long list alone does not make the grid scroll sideways.
    setMinimumWidth(0);
    setMaximumWidth(w + extra + verticalScrollBar()->sizeHint().width());
}

void TLumColGrid::scrollSideways()
{
    m_sideways = true;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Reuses the extra given earlier, so the grid's width rule changes without the caller
    // repeating it.
    setWidthToColumns(m_widthExtra);
}

void TLumColGrid::fitColumn(int c, const QString& text, int pictureWidth)
{
    if (c < 0 || c >= DataColCount()) return;
    // Grown lazily, because SetDataColCount does not size this vector.
    if (m_fittedChars.size() < static_cast<std::size_t>(DataColCount()))
        m_fittedChars.resize(static_cast<std::size_t>(DataColCount()), 0);
    // A text is measured only when it could be wider than any before, so the tick path stays free of
    // font metrics: a character beyond ASCII (a Chinese one) counts as two, and a length is given the
    // room its widest digits would take, so a figure of that length fits whatever its digits are.
    int weight = 0;
    for (const QChar ch : text) weight += ch.unicode() < 0x80 ? 1 : 2;
    int& fitted = m_fittedChars[static_cast<std::size_t>(c)];
    if (weight <= fitted) return;
    // The threshold is raised even when the column turns out to be wide enough, so a text of the
    // same weight is not measured again.
    fitted = weight;
    // Measured in row 0's font, which is taken to stand for the whole column.
    const QFontMetrics metrics(CellFont(c, 0));
    int digit = 0;
    for (char d = '0'; d <= '9'; ++d) digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(d)));
    // The cell's text margins on both sides, and the gap after a picture.
    const int needed = std::max(metrics.horizontalAdvance(text), weight * digit) + 8 + (pictureWidth ? pictureWidth + 4 : 0);
    if (needed <= columnWidth(c)) return;
    setColumnWidth(c, needed);
    // Keeps the grid's own width in line with the wider column.
    setWidthToColumns(m_widthExtra);
}

void TLumColGrid::SetFittedCell(int c, int r, const QString& text)
{
    SetCell(c, r, text);
    fitColumn(c, text);
}

// The base view's per-cell update is not called; a change only starts the repaint timer. The first
// change of a burst fixes when the repaint happens, and later ones join it.
void TLumColGrid::dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&)
{
    if (!m_repaintTimer.isActive()) m_repaintTimer.start();
}

void TLumColGrid::onCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
    // A cleared current index is invalid and runs no hook.
    if (current.isValid()) DataRowSelected(current.row());
}

} // namespace zepora::ui
