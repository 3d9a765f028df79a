/*
 * Lists the chart's template indicators with check boxes, so the user can pick which to drop.
 * SetRows fills the tree and, in parallel, m_names with each row's raw GBK name. Unchecked later
 * matches rows to names by index and returns the stored bytes, not the converted display text.
 * SetRows is meant to run before exec and Unchecked after.
 */
#include "chart/dialogs/TfrmChartObjs.h"

#include "chart/dialogs/DialogText.h"
#include "core/Gbk.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zepora::chart {

namespace {
constexpr const char* kSection = "frmChartObjs";

// This turns GBK bytes into a QString for display.
QString fromGbk(const std::string& text)
{
    return QString::fromStdString(core::GbkToUtf8(text));
}
} // namespace

TfrmChartObjs::TfrmChartObjs(QWidget* parent, serial::TSYSResources* resources)
    : QDialog(parent)
    , m_resources(resources)
{
    setObjectName(QStringLiteral("frmChartObjs"));
    auto text = [resources](const char* key, const char* chinese) {
        return DialogText(resources, kSection, key, chinese);
    };
    setWindowTitle(text("Caption", "对象列表"));
    auto* hint = new QLabel(text("Label1", "勾选表示保留指标, 非勾选表示删除图表指标."), this);
    hint->setObjectName(QStringLiteral("Label1"));
    lvObjs = new QTreeWidget(this);
    lvObjs->setObjectName(QStringLiteral("lvObjs"));
    lvObjs->setRootIsDecorated(false);
    lvObjs->setColumnCount(3);
    lvObjs->setHeaderLabels({text("ColName", "名称"), text("ColTitle", "标题"), text("ColKind", "类别")});
    lvObjs->setColumnWidth(0, 80);
    lvObjs->setColumnWidth(1, 160);
    lvObjs->setColumnWidth(2, 80);
    btnOK = new QPushButton(text("btnOK", "确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(text("btnCancel", "取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* box = new QVBoxLayout(this);
    box->addWidget(hint);
    box->addWidget(lvObjs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    box->addLayout(buttons);
    resize(360, 300);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChartObjs::SetRows(const std::vector<Row>& rows)
{
    lvObjs->clear();
    m_names.clear();
    // The kind column shows the same translated "indicator" text on every row.
    const QString kind = DialogText(m_resources, kSection, "KindIndicator", "指标");
    for (const Row& row : rows) {
        auto* item = new QTreeWidgetItem(lvObjs, {fromGbk(row.name), fromGbk(row.title), kind});
        // Every row starts checked, so a dialog closed untouched reports nothing unchecked.
        item->setCheckState(0, Qt::Checked);
        // The raw name is kept so that converting it to UTF-8 for display never alters the name
        // handed back.
        m_names.push_back(row.name);
    }
}

std::vector<std::string> TfrmChartObjs::Unchecked() const
{
    std::vector<std::string> names;
    // Rows are matched to names by index, bounded by both counts.
    for (int i = 0; i < lvObjs->topLevelItemCount() && i < static_cast<int>(m_names.size()); ++i)
        if (lvObjs->topLevelItem(i)->checkState(0) != Qt::Checked)
            names.push_back(m_names[static_cast<size_t>(i)]);
    return names;
}

} // namespace zepora::chart
