/*
 * Builds the indicator configuration dialog and keeps its two grids in step with a working copy of
 * the library. Prepare copies the library into m_work and fills the indicator grid. Each change of
 * selection goes through SelectRow, which refills the parameter grid and the notes from m_work.
 * Programmatic writes to the grids are wrapped in m_filling, so the cell-change handlers, which
 * copy user edits into m_work, ignore them. Execute copies m_work back only on accept.
 */
#include "chart/editors/TfrmIndicatorsCfg.h"

#include "chart/editors/EditorTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zepora::chart {

namespace {

// Makes a table with one row, hidden row headers and single whole-row selection. The widths set
// the leading columns in order and the last column stretches, so giving fewer widths than headings
// still fills the width.
QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& headings, std::initializer_list<int> widths)
{
    auto* grid = new QTableWidget(1, int(headings.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    int column = 0;
    for (const int w : widths)
        grid->setColumnWidth(column++, w);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QTableWidgetItem* cell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    // Only the editable flag is set or cleared; the item's other default flags stay as they are.
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TfrmIndicatorsCfg::TfrmIndicatorsCfg(QWidget* parent, serial::TSYSResources* resources)
    : QDialog(parent)
    , m_resources(resources)
{
    setObjectName(QStringLiteral("frmIndicatorsCfg"));
    setWindowTitle(QString::fromUtf8("指标设置"));
    setFixedSize(563, 392);
    buildControls();
    TranslateEditor(m_resources, this);
}

QString TfrmIndicatorsCfg::text(const char* key, const char* chinese) const
{
    return EditorText(m_resources, "frmIndicatorsCfg", key, chinese);
}

void TfrmIndicatorsCfg::buildControls()
{
    auto* box = new QGridLayout(this);
    const auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    grdInds = makeGrid(this, "grdInds",
                       {text("ColName", "名称"), text("ColTitle", "标题"), text("ColGroup", "分类")}, {61, 91, 81});
    // Indicator cells open for editing only on a click on a cell that is already selected, or on
    // the edit key. A double click is therefore left to EditText.
    grdInds->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    grdParms = makeGrid(this, "grdParms", {text("ColParam", "参数"), text("ColValue", "值")}, {120, 130});
    grdParms->setEditTriggers(QAbstractItemView::AllEditTriggers);
    mmRemark = new QPlainTextEdit(this);
    mmRemark->setObjectName(QStringLiteral("mmRemark"));
    mmRemark->setReadOnly(true);
    box->addWidget(label("Label1", "技术指标"), 0, 0);
    box->addWidget(grdInds, 1, 0, 3, 1);
    box->addWidget(label("Label2", "参数"), 0, 1);
    box->addWidget(grdParms, 1, 1);
    box->addWidget(label("Label3", "说明"), 2, 1);
    box->addWidget(mmRemark, 3, 1);
    // Stretch factors 26:28 split the width between the list and the parameter side. Rows 1 and 3
    // share the height 3:2.
    box->setColumnStretch(0, 26);
    box->setColumnStretch(1, 28);
    box->setRowStretch(1, 3);
    box->setRowStretch(3, 2);

    auto* buttons = new QHBoxLayout;
    btnAdd = AddEditorButton(this, buttons, "btnAdd", "增加");
    btnDelete = AddEditorButton(this, buttons, "btnDelete", "删除");
    buttons->addStretch();
    btnOK = AddEditorButton(this, buttons, "btnOK", "确定");
    btnCancel = AddEditorButton(this, buttons, "btnCancel", "取消");
    box->addLayout(buttons, 4, 0, 1, 2);

    // m_filling stops refills from reselecting. Comparing with m_row skips the work when the row
    // already shown becomes current again.
    connect(grdInds, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_filling && row != m_row)
            SelectRow(row);
    });
    connect(grdInds, &QTableWidget::cellChanged, this, &TfrmIndicatorsCfg::indicatorCellChanged);
    connect(grdInds, &QTableWidget::cellDoubleClicked, this, [this](int row) { EditText(row); });
    connect(grdParms, &QTableWidget::cellChanged, this, &TfrmIndicatorsCfg::parameterCellChanged);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmIndicatorsCfg::AddIndicator);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmIndicatorsCfg::DeleteIndicator);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmIndicatorsCfg::Prepare(const formula::TIndicators& library, bool editable)
{
    // The library is copied; every later edit changes only m_work until Execute copies it back.
    m_work = library;
    m_editable = editable;
    // Read-only mode also reaches the cells: setIndicatorRow makes title and group non-editable
    // when m_editable is false.
    btnAdd->setVisible(editable);
    btnDelete->setVisible(editable);
    fillIndicators(0);
}

bool TfrmIndicatorsCfg::Execute(formula::TIndicators& library, bool editable)
{
    Prepare(library, editable);
    if (exec() != QDialog::Accepted)
        return false;
    library = m_work;
    return true;
}

void TfrmIndicatorsCfg::setIndicatorRow(int row, const formula::TIndicator& ind)
{
    // Column 0 holds the name, which indexOfRow uses as the key back into m_work, so it is never
    // editable.
    grdInds->setItem(row, 0, cell(FromGbk(ind.SName), false));
    grdInds->setItem(row, 1, cell(FromGbk(ind.STitle), m_editable));
    grdInds->setItem(row, 2, cell(FromGbk(ind.GroupName), m_editable));
}

// One row per indicator, and one empty row for an empty library.
void TfrmIndicatorsCfg::fillIndicators(int select)
{
    m_filling = true;
    grdInds->clearContents();
    grdInds->setRowCount(std::max(1, m_work.Count()));
    for (int i = 0; i < m_work.Count(); ++i)
        setIndicatorRow(i, m_work[i]);
    // The blank row gets empty, read-only items, so it cannot be typed into and still has a name
    // item for indexOfRow to look up.
    for (int c = 0; m_work.Count() == 0 && c < 3; ++c)
        grdInds->setItem(0, c, cell(QString(), false));
    m_filling = false;
    // The selection is clamped into the new row range. For example, after the last of five
    // indicators is deleted, select 4 becomes 3. SelectRow sets m_filling again itself.
    SelectRow(std::clamp(select, 0, grdInds->rowCount() - 1));
}

int TfrmIndicatorsCfg::indexOfRow(int row) const
{
    // Rows are mapped to indicators by name lookup, not by position; a row with no name item gives
    // -1.
    const QTableWidgetItem* name = grdInds->item(row, 0);
    return name ? m_work.IndexOf(ToGbk(name->text())) : -1;
}

void TfrmIndicatorsCfg::SelectRow(int row)
{
    // m_filling stays set through the whole refill, so both grid handlers ignore the writes below.
    m_filling = true;
    m_row = row;
    // The current cell is moved only when needed; the resulting currentCellChanged is skipped
    // because m_row already equals row.
    if (grdInds->currentRow() != row)
        grdInds->setCurrentCell(row, 0);
    // The title and the right side are cleared first, so a row without an indicator shows nothing.
    setWindowTitle(QString());
    mmRemark->clear();
    grdParms->clearContents();
    grdParms->setRowCount(1);
    const int index = indexOfRow(row);
    if (index >= 0) {
        const formula::TIndicator& ind = m_work[index];
        mmRemark->setPlainText(LinesFromGbk(ind.Remark));
        grdParms->setRowCount(std::max(1, ind.Parameters.Count()));
        for (int i = 0; i < ind.Parameters.Count(); ++i) {
            const formula::TIndPara& p = ind.Parameters[i];
            QTableWidgetItem* name = cell(FromGbk(p.STitle), false);
            // The parameter's name is stored in UserRole because the visible cell shows the title;
            // the value handler looks the parameter up by this name.
            name->setData(Qt::UserRole, FromGbk(p.SName));
            grdParms->setItem(i, 0, name);
            grdParms->setItem(i, 1, cell(FromGbk(p.Value), true));
        }
        setWindowTitle(QStringLiteral("%1 - %2").arg(FromGbk(ind.SName), FromGbk(ind.STitle)));
    }
    m_filling = false;
}

} // namespace zepora::chart
