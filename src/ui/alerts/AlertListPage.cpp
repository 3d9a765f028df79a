/*
 * Lists the alerts of a PriceAlertService in a one-row-per-alert table, with buttons and a context
 * menu to add, edit, switch on or off and delete them. Every action reads from the service and
 * writes back through Add, Update, Remove or RemoveAll. The action methods themselves never call
 * refresh(). refresh() rebuilds the whole table from the service's Alerts() and keeps the
 * selection by alert id. Dialogs run through the replaceable RunDialog hook.
 */
#include "ui/alerts/AlertListPage.h"

#include "chart/tabs/ChartPeriods.h"
#include "model/TProducts.h"
#include "session/PriceAlertService.h"
#include "ui/alerts/AlertDialog.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zepora::ui {

AlertListPage::AlertListPage(session::PriceAlertService& alerts, model::TProducts& products,
                             const AlertTexts& texts, QWidget* parent)
    : QWidget(parent), m_alerts(alerts), m_products(products), m_texts(texts)
{
    setObjectName(QStringLiteral("tsPriceAlerts"));
    // By default RunDialog runs the dialog modally; openDialog always goes through it, so it can
    // be swapped.
    RunDialog = [](QDialog& d) { return d.exec(); };
    build();
    refresh();
}

void AlertListPage::build()
{
    m_table = new QTableWidget(0, ColCount, this);
    m_table->setObjectName(QStringLiteral("gridAlerts"));
    m_table->setHorizontalHeaderLabels({m_texts.text("ColSymbol", "品种"), m_texts.text("ColCondition", "条件"),
                                        m_texts.text("ColPrice", "价格"), m_texts.text("ColState", "状态"),
                                        m_texts.text("ColCreated", "创建时间"),
                                        m_texts.text("ColLastFired", "最近触发"), m_texts.text("ColNote", "备注")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows are selected whole, so the double-clicked row is the one editSelected reads.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { editSelected(); });

    m_new = new QPushButton(m_texts.text("btnNew", "新建"), this);
    m_edit = new QPushButton(m_texts.text("btnEdit", "修改"), this);
    m_delete = new QPushButton(m_texts.text("btnDelete", "删除"), this);
    m_deleteAll = new QPushButton(m_texts.text("btnDeleteAll", "全部删除"), this);
    // newAlert is called with no arguments, so the dialog opens on the first product with an empty
    // price.
    connect(m_new, &QPushButton::clicked, this, [this] { newAlert(); });
    connect(m_edit, &QPushButton::clicked, this, &AlertListPage::editSelected);
    connect(m_delete, &QPushButton::clicked, this, &AlertListPage::deleteSelected);
    connect(m_deleteAll, &QPushButton::clicked, this, &AlertListPage::deleteAll);

    m_menu = new QMenu(this);
    m_menu->addAction(m_new->text(), this, [this] { newAlert(); });
    m_menu->addAction(m_edit->text(), this, &AlertListPage::editSelected);
    m_menu->addAction(m_texts.text("miSwitchOn", "开启"), this, [this] { switchSelected(true); });
    m_menu->addAction(m_texts.text("miSwitchOff", "关闭"), this, [this] { switchSelected(false); });
    m_menu->addSeparator();
    m_menu->addAction(m_delete->text(), this, &AlertListPage::deleteSelected);
    m_menu->addAction(m_deleteAll->text(), this, &AlertListPage::deleteAll);
    connect(m_table, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_table->viewport()->mapToGlobal(at)); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_new, m_edit, m_delete, m_deleteAll}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
}

void AlertListPage::refresh()
{
    // The selection is remembered by id before the rows are rebuilt and restored by matching Id
    // below.
    const std::int64_t keep = selectedId();
    const std::vector<model::PriceAlert> alerts = m_alerts.Alerts();
    m_table->setRowCount(static_cast<int>(alerts.size()));
    for (int row = 0; row < static_cast<int>(alerts.size()); ++row) {
        const model::PriceAlert& a = alerts[static_cast<std::size_t>(row)];
        const model::TProductItem* p = m_products.ProductBySymbol(a.Symbol);
        const int digits = p ? p->Digit : 5;
        // A formula alert shows its formula, its period code and an every-tick mark when set; a
        // price alert shows its side and the condition sign.
        const QString condition = a.IsFormula() ? QString::fromStdString(a.Formula) + "  (" +
                                                      QString::fromStdString(chart::PeriodCode(a.Period)) +
                                                      (a.EveryTick ? ", " + m_texts.text("EveryTickShort", "逐笔") : QString()) + ")"
                                                : m_texts.sideName(a.Side) + " " + m_texts.sign(a.Condition);
        const QString cells[ColCount] = {
            FromGbk(p && !p->sName.empty() ? p->sName : a.Symbol),
            condition,
            a.IsFormula() ? QString() : FormatAlertPrice(a.Price, digits),
            m_texts.stateName(a, p != nullptr),
            FormatAlertTime(a.Created),
            FormatAlertTime(a.LastFired),
            QString::fromStdString(a.Note),
        };
        // A row is grey when its alert is not Active or its symbol is not among the products.
        const bool faint = a.State != model::AlertState::Active || !p;
        for (int c = 0; c < ColCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Every cell carries the alert id, so selectedId can read it from whichever item comes
            // first.
            item->setData(Qt::UserRole, QVariant::fromValue<qint64>(a.Id));
            if (faint) item->setForeground(QColor(0x80, 0x80, 0x80));
            if (c == ColPrice) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, c, item);
        }
        if (a.Id == keep) m_table->selectRow(row);
    }
    m_table->resizeColumnsToContents();
    const bool any = !alerts.empty();
    // These follow only whether there are alerts, not whether a row is selected; with no selection
    // the actions receive id 0.
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
    m_deleteAll->setEnabled(any);
}

std::int64_t AlertListPage::selectedId() const
{
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    // Returns 0 when nothing is selected; deleteSelected treats 0 as no selection.
    return items.isEmpty() ? 0 : items.first()->data(Qt::UserRole).toLongLong();
}

bool AlertListPage::openDialog(model::PriceAlert& alert)
{
    AlertDialog dialog(m_products, m_texts, alert, this);
    // Needs both an accepted result and valid fields, so a RunDialog that accepts regardless
    // cannot store an invalid alert.
    if (RunDialog(dialog) != QDialog::Accepted || !dialog.valid()) return false;
    alert = dialog.alert();
    return true;
}

void AlertListPage::newAlert(const std::string& symbol, double price)
{
    model::PriceAlert a;
    a.Symbol = symbol;
    a.Price = price;
    // The alert is added only when the dialog is confirmed.
    if (openDialog(a)) m_alerts.Add(a);
}

void AlertListPage::editSelected()
{
    editAlert(selectedId());
}

void AlertListPage::editAlert(std::int64_t id)
{
    const model::PriceAlert* found = m_alerts.Find(id);
    if (!found) return;
    model::PriceAlert a = *found;
    // A cancelled edit leaves the stored alert untouched.
    if (!openDialog(a)) return;
    // A changed alert watches again, unless the user had switched it off.
    if (a.State != model::AlertState::Off) a.State = model::AlertState::Active;
    m_alerts.Update(a);
}

void AlertListPage::deleteSelected()
{
    // Id 0, meaning no selection, removes nothing.
    if (const std::int64_t id = selectedId()) m_alerts.Remove(id);
}

void AlertListPage::deleteAll()
{
    // With no alerts there is no confirmation question.
    if (m_alerts.Alerts().empty()) return;
    if (AskYesNo(this, m_texts.text("ConfirmDeleteAll", "删除全部价格提醒？"))) m_alerts.RemoveAll();
}

void AlertListPage::switchSelected(bool on)
{
    const model::PriceAlert* found = m_alerts.Find(selectedId());
    if (!found) return;
    model::PriceAlert a = *found;
    // Switching overwrites only the state. An alert switched Off stays Off through later edits, as
    // editAlert shows.
    a.State = on ? model::AlertState::Active : model::AlertState::Off;
    m_alerts.Update(a);
}

} // namespace zepora::ui
