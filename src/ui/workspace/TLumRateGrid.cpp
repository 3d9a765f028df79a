/*
 * Runs a quote board of five columns (trend arrow, name, bid, ask and chart icon) over a private
 * list of rows copied from the products. Reload copies the products whose Seq falls in the board's
 * range into m_rows and sets their names and chart icons. ApplyTick finds the row of a tick's
 * symbol, stores its trend and a highlight time, and writes the prices. The 500 ms timer counts
 * each highlight down, while GetCellColors and DrawCell read the rows to choose price colours and
 * draw the arrow. Selections and double-clicks are reported by symbol through the On callbacks.
 */
#include "ui/workspace/TLumRateGrid.h"

#include "core/Gbk.h"
#include "core/NumberFormat.h"
#include "model/TProducts.h"
#include "ui/common/GbkText.h"
#include "ui/workspace/GridPictures.h"

#include <QHeaderView>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace zepora::ui {

namespace {

// Font colour used for prices while SetStale(true) is in effect.
const QColor kStalePrice(0x70, 0x70, 0x70);

QString price(int digits, bool blankZero, double value)
{
    // Called with blankZero false for the bid and true for the ask.
    return QString::fromStdString(core::FormatPlain(digits, blankZero, "", value));
}

} // namespace

TLumRateGrid::TLumRateGrid(QWidget* parent) : TLumColGrid("TLumRateGrid", parent)
{
    m_timer.setInterval(kTimerMs);
    // Only Reload starts the timer, so no highlight counts down before the products are set.
    connect(&m_timer, &QTimer::timeout, this, &TLumRateGrid::HighlightTimerTimer);
    SetDataColCount(5);
    SetColumn(0, 16, Qt::AlignHCenter, Qt::AlignHCenter);
    SetColumn(1, 90, Qt::AlignLeft, Qt::AlignHCenter);
    SetColumn(2, 50, Qt::AlignRight, Qt::AlignHCenter);
    SetColumn(3, 50, Qt::AlignRight, Qt::AlignHCenter);
    SetColumn(4, 25, Qt::AlignHCenter, Qt::AlignHCenter);
    SetFlickerColumn(2, true);
    SetFlickerColumn(3, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidthToColumns(2);
}

bool TLumRateGrid::noChart(std::string_view symbol)
{
    // These two symbols get no chart icon, and a double-click on column 4 does nothing for them.
    return model::SameSymbol(symbol, "USDCNY") || model::SameSymbol(symbol, "USDX");
}

void TLumRateGrid::SetProducts(model::TProducts* products)
{
    m_products = products;
    Reload();
}

void TLumRateGrid::Reload()
{
    if (!m_products) return;
    {
        serial::TLumCollection::Guard guard(*m_products);
        ClearData();
        const int m = ReferenceMode ? 1 : 0;
        std::vector<Row> rows;
        for (int i = 0; i < m_products->Count(); ++i) {
            const model::TProductItem* p = m_products->Items(i);
            // Mode 0 keeps Seq 0 to 999 and reference mode (m = 1) keeps 1000 to 1999, so a
            // product with Seq 1500 is listed only on the reference board.
            if (p->Seq < 1000 * m || p->Seq > 1000 * m + 999) continue;
            Row row;
            row.Symbol = p->Symbol;
            row.Name = p->sName;
            row.Digit = static_cast<std::uint8_t>(p->Digit);
            row.State = static_cast<std::uint8_t>(p->State);
            rows.push_back(std::move(row));
        }
        // The rows are built in a local vector and moved in, since the ClearData override above
        // has already emptied m_rows and the selection.
        m_rows = std::move(rows);
        SetDataRowCount(static_cast<int>(m_rows.size()));
        for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
            SetCell(1, r, FromGbk(m_rows[r].Name));
            if (!noChart(m_rows[r].Symbol)) SetCellPicture(4, r, &ChartPicture());
        }
    }
    FlickerActive = true;
    m_timer.start();
    if (!m_rows.empty()) SelectDataRow(0);
}

int TLumRateGrid::FindRow(std::string_view symbol) const
{
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (model::SameSymbol(m_rows[r].Symbol, symbol)) return static_cast<int>(r);
    return -1;
}

void TLumRateGrid::ApplyTick(const model::TTickRec& tick)
{
    // Ticks for symbols that are not on this board are ignored.
    const int r = FindRow(tick.SymbolText());
    if (r < 0) return;
    Row& row = m_rows[static_cast<std::size_t>(r)];
    row.Trend = tick.Flag;
    row.Highlight = kHighlightMs;
    const QString bid = price(row.Digit, false, tick.Bid);
    const QString ask = price(row.Digit, true, tick.Ask);
    // The designed 50 pixels hold five-figure prices; gold at 1949.52 would be cut to "1949...".
    SetFittedCell(2, r, bid);
    SetFittedCell(3, r, ask);
    RedrawRow(r, 0, 3);
}

void TLumRateGrid::HighlightTimerTimer()
{
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        Row& row = m_rows[r];
        if (row.Trend != 0) {
            const std::int32_t before = row.Highlight;
            // Worked example: a highlight of 1200 becomes 700 after one beat and 200 after the
            // next, then stays at 200. Prices are coloured only above 500, so a tick's colour
            // lasts one beat. Only rows whose value changed are redrawn, in columns 2 and 3.
            row.Highlight = std::max(row.Highlight - kTimerMs, 200);
            if (before != row.Highlight) RedrawRow(static_cast<int>(r), 2, 3);
        } else {
            // A row whose trend is 0 drops its highlight at once.
            row.Highlight = 0;
        }
    }
}

int TLumRateGrid::GetRowTrend(int r) const
{
    if (r < 0 || r >= static_cast<int>(m_rows.size())) return 0;
    const Row& row = m_rows[static_cast<std::size_t>(r)];
    // A product whose State is not 1 reports 100 instead of its trend.
    return row.State == 1 ? row.Trend : 100;
}

void TLumRateGrid::SetStale(bool stale)
{
    if (stale == m_stale) return;
    m_stale = stale;
    RedrawAll();
}

void TLumRateGrid::GetCellColors(int c, int r, CellColors& colors) const
{
    if (r < 0 || r >= static_cast<int>(m_rows.size())) return;
    const Row& row = m_rows[static_cast<std::size_t>(r)];
    if (c == 2 || c == 3) {
        if (m_stale) colors.font = kStalePrice;
        else if (row.Highlight <= 500) colors.font = Qt::white;
        else colors.font = row.Trend < 1 ? FlickerDownColor : FlickerUpColor;
        return;
    }
    if (c == 1) colors.font = ReferenceMode ? QColor(Qt::white) : QColor(0xCA, 0xCA, 0x00);
    // On the trading board, a product with State 0 has its name drawn in the inactive caption
    // colour.
    if (!ReferenceMode && row.State == 0) colors.font = InactiveCaptionColor();
}

bool TLumRateGrid::DrawCell(QPainter& painter, const QRect& rect, int c, int r) const
{
    if (c != 0 || r < 0 || r >= static_cast<int>(m_rows.size())) return false;
    // Column 0 gets a 10-pixel triangle centred in the cell, pointing up for a trend of 1 or more;
    // every other cell returns false.
    const bool up = m_rows[static_cast<std::size_t>(r)].Trend >= 1;
    const QPointF mid = QRectF(rect).center();
    QPolygonF tri;
    if (up) tri << QPointF(mid.x(), mid.y() - 5) << QPointF(mid.x() + 5, mid.y() + 5) << QPointF(mid.x() - 5, mid.y() + 5);
    else tri << QPointF(mid.x() - 5, mid.y() - 5) << QPointF(mid.x() + 5, mid.y() - 5) << QPointF(mid.x(), mid.y() + 5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(up ? FlickerUpColor : FlickerDownColor);
    painter.drawPolygon(tri);
    painter.restore();
    return true;
}

void TLumRateGrid::DataRowSelected(int r)
{
    if (r < 0 || r >= static_cast<int>(m_rows.size())) return;
    m_selected = m_rows[static_cast<std::size_t>(r)].Symbol;
    if (OnSymbolSelected) OnSymbolSelected(*this, m_selected);
}

void TLumRateGrid::DataCellDblClick(int r, int c)
{
    if (r < 0 || r >= static_cast<int>(m_rows.size())) return;
    const Row& row = m_rows[static_cast<std::size_t>(r)];
    if (c == 4 && OnSymbolNewChart) {
        if (!noChart(row.Symbol)) OnSymbolNewChart(*this, row.Symbol);
        return;
    }
    // A product with State 0 gives no trade request. Column 2 asks to sell, column 3 to buy and
    // any other column gives ttAll.
    if (row.State == 0 || !OnSymbolTrade) return;
    const TTradeType type = c == 2 ? TTradeType::ttSell : c == 3 ? TTradeType::ttBuy : TTradeType::ttAll;
    OnSymbolTrade(*this, row.Symbol, type);
}

void TLumRateGrid::ClearData()
{
    TLumColGrid::ClearData();
    m_rows.clear();
    m_selected.clear();
}

void TLumRateGrid::SetupLook()
{
    TLumColGrid::SetupLook();
    verticalHeader()->setDefaultSectionSize(30);
    horizontalHeader()->setFixedHeight(18);
    QFont f(QString::fromUtf8("宋体"), 12);
    // The family list supplies fallbacks for systems that lack the first font.
    f.setFamilies({QString::fromUtf8("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("WenQuanYi Zen Hei")});
    // 12 points as designed; a price wider than its column widens the column (fitPriceColumn).
    m_rateFont = f;
    RedrawAll();
}

QFont TLumRateGrid::CellFont(int, int) const
{
    return m_rateFont;
}

void TLumRateGrid::BuildTitles()
{
    static const char* const titles[] = {"", "商品", "卖价", "买价", "图表"};
    for (int i = 0; i < 5; ++i) SetColumnTitle(i, GridTitle(i, titles[i]));
}

} // namespace zepora::ui
