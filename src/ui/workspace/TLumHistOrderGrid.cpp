/*
 * Lists the trades of a history collection, one row per item, in 13 columns. SetHistory stores the
 * collection and reloads it. Reload clears the grid, sizes it under the collection's guard, fills
 * every row through FillRow and then redraws. FillRow needs both the history and the products,
 * because each row's name and price digits come from the product of its symbol. SetProducts only
 * stores the pointer, so it must be called before SetHistory or Reload, or every row stays blank.
 */
#include "ui/workspace/TLumHistOrderGrid.h"

#include "model/TCustHistorys.h"
#include "model/TProducts.h"
#include "ui/common/GbkText.h"
#include "ui/workspace/BillFormat.h"
#include "ui/workspace/GridPictures.h"

namespace zepora::ui {

TLumHistOrderGrid::TLumHistOrderGrid(QWidget* parent) : TLumColGrid("TLumHistOrderGrid", parent)
{
    SetDataColCount(13);
    // Starting widths in pixels. Columns 0 and 1 (bill id and product name) align left and the
    // figures align right.
    static const int widths[13] = {80, 60, 40, 50, 100, 55, 55, 55, 100, 50, 83, 50, 50};
    for (int c = 0; c < 13; ++c) SetColumn(c, widths[c], c < 2 ? Qt::AlignLeft : Qt::AlignRight);
    setWidthToColumns(5);
    // Every figure shows whole: a column widens to its longest text, and the grid scrolls sideways
    // when its page is too narrow for it.
    scrollSideways();
}

void TLumHistOrderGrid::SetHistory(model::TCustHistorys* history)
{
    m_history = history;
    Reload();
}

void TLumHistOrderGrid::Reload()
{
    ClearData();
    if (!m_history) return;
    serial::TLumCollection::Guard guard(*m_history);
    SetDataRowCount(m_history->Count());
    for (int i = 0; i < m_history->Count(); ++i) FillRow(i);
    RedrawAll();
}

void TLumHistOrderGrid::FillRow(int i)
{
    // A row whose product is unknown stays empty, because Reload cleared the grid before filling
    // it.
    if (!m_history || !m_products || i < 0 || i >= m_history->Count()) return;
    const model::TCustHistoryItem& h = *m_history->Items(i);
    const model::TProductItem* p = m_products->ProductBySymbol(h.SYMBOL);
    if (!p) return;
    // A profit of exactly zero still gets the up arrow, since the test is MTMPL >= 0.
    const QPixmap& arrow = h.MTMPL >= 0 ? ArrowUpPicture() : ArrowDownPicture();
    SetCell(0, i, FromGbk(h.OPENBILLID));
    SetCellPicture(0, i, &arrow);
    // Column 0 is fitted by hand so that the arrow's width is counted together with the bill id
    // text.
    fitColumn(0, GetCell(0, i), arrow.width());
    SetFittedCell(1, i, FromGbk(p->sName));
    // ITYPE 0 is shown as a sell and any other value as a buy.
    SetFittedCell(2, i, h.ITYPE == 0 ? Word("Sell", "卖出") : Word("Buy", "买入"));
    SetFittedCell(3, i, QuantityText(*m_products, h.SYMBOL, h.AMOUNT, true));
    SetFittedCell(4, i, DateTimeText(h.OPENDT));
    SetFittedCell(5, i, PriceText(p->Digit, h.OPENPRICE, false, true));
    SetFittedCell(6, i, PriceText(p->Digit, h.Stop, true, true));
    SetFittedCell(7, i, PriceText(p->Digit, h.Limit, true, true));
    SetFittedCell(8, i, DateTimeText(h.CLOSEDT));
    SetFittedCell(9, i, PriceText(p->Digit, h.CLOSEPRICE, true, true));
    SetFittedCell(10, i, MoneyText(h.MTMPL));
    SetFittedCell(11, i, MoneyText(h.Comm, true));
    SetFittedCell(12, i, MoneyText(h.Prms, true));
}

void TLumHistOrderGrid::BuildTitles()
{
    static const char* const titles[13] = {"订单", "商品", "类型", "数量", "开仓时间", "建仓价", "止损",
                                           "止盈", "平仓时间", "平仓价", "利润", "加工费", "利息"};
    for (int i = 0; i < 13; ++i) SetColumnTitle(i, GridTitle(i, titles[i]));
}

} // namespace zepora::ui
