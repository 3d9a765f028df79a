/*
 * Shows open positions from a bill collection in 13 columns and turns user actions into callbacks.
 * Reload rebuilds every row under the collection's guard through FillRow, which needs the products
 * for names and price digits. ApplyTick then rewrites only the close price, margin and profit
 * cells of the bills of the ticked symbol. GetCellColors colours the profit column by its sign. A
 * double-click asks to close a bill or to change its stop or limit, and a row selection reports
 * the bill id with its stype.
 */
#include "ui/workspace/TLumOrderGridS.h"

#include "model/TCustBills.h"
#include "model/TProducts.h"
#include "ui/common/GbkText.h"
#include "ui/workspace/BillFormat.h"
#include "ui/workspace/TLumGridModel.h"

namespace zepora::ui {

// The pending-order grid shares this table, and its BuildTitles reads the same 13 entries.
const char* const kOrderGridTitles[13] = {"订单", "商品", "类型", "数量", "建仓价", "平仓价", "止损",
                                           "止盈", "保证金", "利润", "加工费", "利息", "时间"};

TLumOrderGridS::TLumOrderGridS(QWidget* parent) : TLumColGrid("TLumOrderGridS", parent)
{
    SetDataColCount(13);
    static const int widths[13] = {80, 60, 40, 50, 55, 55, 55, 55, 50, 50, 55, 55, 130};
    for (int c = 0; c < 13; ++c) SetColumn(c, widths[c], c < 2 ? Qt::AlignLeft : Qt::AlignRight);
    setWidthToColumns(0);
    // Every figure shows whole: a column widens to its longest text, and the grid scrolls sideways
    // when its page is too narrow for it.
    scrollSideways();
}

void TLumOrderGridS::SetBills(model::TCustBills* bills)
{
    m_bills = bills;
    Reload();
}

void TLumOrderGridS::SetAccount(model::TCustomerItem* account)
{
    m_account = account;
    Reload();
}

void TLumOrderGridS::Reload()
{
    ClearData();
    if (!m_bills) return;
    int count = 0;
    {
        serial::TLumCollection::Guard guard(*m_bills);
        count = m_bills->Count();
        SetDataRowCount(count);
        for (int i = 0; i < count; ++i) FillRow(i);
    }
    // Row 0 is selected only when there is at least one bill, and only after the guarded block has
    // ended.
    if (count > 0) SelectDataRow(0);
}

void TLumOrderGridS::FillRow(int i)
{
    if (!m_bills || !m_products || i < 0 || i >= m_bills->Count()) return;
    const model::TCustBillItem& b = *m_bills->Items(i);
    const model::TProductItem* p = m_products->ProductBySymbol(b.Symbol);
    if (!p) return;
    SetFittedCell(0, i, FromGbk(b.BillId));
    SetFittedCell(1, i, FromGbk(p->sName));
    SetFittedCell(2, i, b.itype == 0 ? Word("Sell", "卖出") : Word("Buy", "买入"));
    // The quantity shown is what remains open: Amount 5 with CloseAmount 2 shows 3.
    SetFittedCell(3, i, QuantityText(*m_products, b.Symbol, b.Amount - b.CloseAmount));
    SetFittedCell(4, i, PriceText(p->Digit, b.OpenPrice, false));
    SetFittedCell(5, i, PriceText(p->Digit, b.ClosePrice, true));
    SetFittedCell(6, i, PriceText(p->Digit, b.Stop, true));
    SetFittedCell(7, i, PriceText(p->Digit, b.Limit, true));
    SetFittedCell(8, i, MoneyText(b.usedMrg));
    SetFittedCell(9, i, MoneyText(b.MTMpl));
    SetFittedCell(10, i, MoneyText(b.Comm));
    SetFittedCell(11, i, MoneyText(b.Prms));
    SetFittedCell(12, i, DateTimeText(b.dtOpen));
}

void TLumOrderGridS::ApplyTick(const model::TTickRec& tick)
{
    if (!m_bills || !m_products) return;
    serial::TLumCollection::Guard guard(*m_bills);
    const std::string_view symbol = tick.SymbolText();
    const model::TProductItem* p = m_products->ProductBySymbol(symbol);
    if (!p) return;
    // Rows are found through IndexOf, so a bill whose index lies beyond the rows sized by the last
    // Reload is skipped rather than written out of range.
    for (const model::TCustBillItem* b : m_bills->BillsOfSymbol(symbol)) {
        const int r = m_bills->IndexOf(b);
        if (r < 0 || r >= DataRowCount()) continue;
        SetFittedCell(5, r, PriceText(p->Digit, b->ClosePrice, true));
        SetFittedCell(8, r, MoneyText(b->usedMrg));
        SetFittedCell(9, r, MoneyText(b->MTMpl));
    }
}

void TLumOrderGridS::GetCellColors(int c, int r, CellColors& colors) const
{
    // Only the profit column (9) is coloured. An empty cell or "0.00" keeps the default colour,
    // text such as "-12.50" takes the down colour, and any other text takes the up colour.
    if (c != 9 || r >= DataRowCount()) return;
    const QString& text = Model().Text(c, r);
    if (text.isEmpty() || text == QLatin1String("0.00")) return;
    colors.font = text.contains(QLatin1Char('-')) ? FlickerDownColor : FlickerUpColor;
}

void TLumOrderGridS::DataCellDblClick(int r, int c)
{
    if (!m_bills || r < 0 || r >= m_bills->Count()) return;
    const std::string billId = m_bills->Items(r)->BillId;
    // Columns 6 and 7 (stop and limit) ask for a stop or limit change with tpStop or tpLimit. A
    // double-click on any other column asks to close the bill.
    if (c == 6 || c == 7) {
        if (OnBillStopLimit) OnBillStopLimit(*this, billId, c == 6 ? TTradePendType::tpStop : TTradePendType::tpLimit);
        return;
    }
    if (OnBillCloseTradeEvent) OnBillCloseTradeEvent(*this, billId);
}

void TLumOrderGridS::DataRowSelected(int r)
{
    if (!m_bills || r < 0 || r >= m_bills->Count()) return;
    const model::TCustBillItem& b = *m_bills->Items(r);
    if (OnBillSelected) OnBillSelected(*this, b.BillId, b.stype);
}

void TLumOrderGridS::SetupLook()
{
    TLumColGrid::SetupLook();
    SelectionColor = QColor(0x35, 0x35, 0x35);
    // The selection colour is set, but this grid draws no selection highlight, unlike the
    // pending-order grid.
    SetShowSelection(false);
}

void TLumOrderGridS::BuildTitles()
{
    for (int i = 0; i < 13; ++i) SetColumnTitle(i, GridTitle(i, kOrderGridTitles[i]));
}

} // namespace zepora::ui
