#include "ui/workspace/TLumAccountInfoGrid.h"

#include "core/NumberFormat.h"
#include "model/TCustomerItem.h"
#include "ui/common/GbkText.h"
#include "ui/workspace/BillFormat.h"

#include <QHeaderView>

namespace zepora::ui {

namespace {
const char* const kLabels[8] = {"", "余额", "净值", "冻结", "盈亏", "已用保证金", "可用保证金", "风险率"};
}

TLumAccountInfoGrid::TLumAccountInfoGrid(QWidget* parent) : TLumColGrid("TLumAccountInfoGrid", parent)
{
    SetDataColCount(2);
    SetColumn(0, 105, Qt::AlignLeft);
    SetColumn(1, 110, Qt::AlignRight);
    SetDataRowCount(8);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidthToColumns(2);
}

void TLumAccountInfoGrid::SetAccount(model::TCustomerItem* account)
{
    m_account = account;
    FillAll();
}

void TLumAccountInfoGrid::FillAll()
{
    BuildTitles();
    if (!m_account) return;
    serial::TLumCollection* owner = m_account->Collection();
    if (owner) owner->Lock();
    SetCell(0, 0, FromGbk(m_account->CustId));
    for (int r = 1; r < 8; ++r) SetCell(0, r, GridTitle(r, kLabels[r]));
    fillValues();
    if (owner) owner->Unlock();
}

void TLumAccountInfoGrid::RefreshValues()
{
    if (!m_account) return;
    fillValues();
    RedrawColumn(1);
}

void TLumAccountInfoGrid::fillValues()
{
    const model::TCustomerItem& a = *m_account;
    SetCell(1, 0, FromGbk(a.FirstName));
    SetCell(1, 1, MoneyText(a.Balance));
    SetCell(1, 2, MoneyText(a.Equity));
    SetCell(1, 3, MoneyText(a.MC));
    SetCell(1, 4, MoneyText(a.MTMpl));
    SetCell(1, 5, MoneyText(a.usedMrg));
    SetCell(1, 6, MoneyText(a.usblMrg));
    SetCell(1, 7, MoneyText(a.RiskRate()) + QLatin1Char('%'));
}

void TLumAccountInfoGrid::SetupLook()
{
    TLumColGrid::SetupLook();
    horizontalHeader()->setFixedHeight(22);
    SetShowSelection(false);
    // Without scroll bars the last row (the risk rate) would be out of reach in the 201-pixel account
    // pane; asking for the whole table's height makes the pane's splitter give it that much.
    setMinimumHeight(22 + DataRowCount() * verticalHeader()->defaultSectionSize() + 2 * frameWidth());
}

void TLumAccountInfoGrid::BuildTitles()
{
    // Under the first free title key, so that the header follows the language like the row labels.
    SetColumnTitle(0, GridTitle(0, "基本信息资料"));
    SetColumnTitle(1, QString());
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
}

QFont TLumAccountInfoGrid::CellFont(int c, int r) const
{
    QFont f = TLumColGrid::CellFont(c, r);
    if (c == 0) f.setBold(true);
    return f;
}

} // namespace zepora::ui
