/*
 * Shows pending orders from a bill collection in the same 13 columns as the position grid. It
 * fills only the bill id, name, kind, quantity, open price, stop, limit and time. Reload rebuilds
 * all rows under the collection's guard through FillRow, which needs the products to be set first.
 * A double-click on any cell of a valid row reports that row's bill id through
 * OnBillPendViewEvent.
 */
#include "ui/workspace/TLumPendOrderGridS.h"

#include "model/TCustBills.h"
#include "model/TProducts.h"
#include "ui/common/GbkText.h"
#include "ui/workspace/BillFormat.h"
#include "ui/workspace/TLumOrderGridS.h"

namespace zepora::ui {

TLumPendOrderGridS::TLumPendOrderGridS(QWidget* parent) : TLumColGrid("TLumPendOrderGridS", parent)
{
    SetDataColCount(13);
    static const int widths[13] = {80, 60, 50, 50, 55, 55, 55, 55, 50, 50, 55, 55, 120};
    for (int c = 0; c < 13; ++c) SetColumn(c, widths[c], c < 2 ? Qt::AlignLeft : Qt::AlignRight);
    setWidthToColumns(2);
    // Every figure shows whole: a column widens to its longest text, and the grid scrolls sideways
    // when its page is too narrow for it.
    scrollSideways();
}

void TLumPendOrderGridS::SetBills(model::TCustBills* bills)
{
    m_bills = bills;
    Reload();
}

void TLumPendOrderGridS::Reload()
{
    ClearData();
    if (!m_bills) return;
    serial::TLumCollection::Guard guard(*m_bills);
    SetDataRowCount(m_bills->Count());
    for (int i = 0; i < m_bills->Count(); ++i) FillRow(i);
}

QString TLumPendOrderGridS::kindText(int itype, const std::string& stype) const
{
    // Only stype "ES" and "EL" get a label; any other stype leaves column 2 empty. itype 0 gives
    // the sell wording and any other value the buy wording, so itype 1 with "ES" gives
    // Word("BuyES", ...).
    const bool es = stype == "ES";
    if (!es && stype != "EL") return {};
    if (itype != 0) return es ? Word("BuyES", "买入止损") : Word("BuyEL", "买入止盈");
    return es ? Word("SellES", "卖出止损") : Word("SellEL", "卖出止盈");
}

void TLumPendOrderGridS::FillRow(int i)
{
    if (!m_bills || !m_products || i < 0 || i >= m_bills->Count()) return;
    const model::TCustBillItem& b = *m_bills->Items(i);
    const model::TProductItem* p = m_products->ProductBySymbol(b.Symbol);
    if (!p) return;
    SetFittedCell(0, i, FromGbk(b.BillId));
    SetFittedCell(1, i, FromGbk(p->sName));
    SetFittedCell(2, i, kindText(b.itype, b.stype));
    // The quantity still open is Amount minus CloseAmount, the same as in the position grid.
    SetFittedCell(3, i, QuantityText(*m_products, b.Symbol, b.Amount - b.CloseAmount));
    SetFittedCell(4, i, PriceText(p->Digit, b.OpenPrice, false));
    SetFittedCell(6, i, PriceText(p->Digit, b.Stop, true));
    SetFittedCell(7, i, PriceText(p->Digit, b.Limit, true));
    SetFittedCell(12, i, DateTimeText(b.dtOpen));
}

// The column is ignored, so every cell of a row leads to the same request.
void TLumPendOrderGridS::DataCellDblClick(int r, int)
{
    if (!m_bills || r < 0 || r >= m_bills->Count()) return;
    if (OnBillPendViewEvent) OnBillPendViewEvent(*this, m_bills->Items(r)->BillId);
}

void TLumPendOrderGridS::SetupLook()
{
    TLumColGrid::SetupLook();
    SelectionColor = QColor(0x35, 0x35, 0x35);
    // Unlike the position grid, this grid highlights the selected row.
    SetShowSelection(true);
}

void TLumPendOrderGridS::BuildTitles()
{
    for (int i = 0; i < 13; ++i) SetColumnTitle(i, GridTitle(i, kOrderGridTitles[i]));
}

} // namespace zepora::ui
