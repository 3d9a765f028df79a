#pragma once

#include "model/TTickRec.h"
#include "ui/workspace/TLumColGrid.h"
#include "ui/workspace/TradeTypes.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zepora::model {
class TProducts;
}

namespace zepora::ui {

// The quote board: one row per product with its name, live bid and ask, a trend arrow and a chart icon.
// The trading board lists products with Seq below 1000, the reference board those from 1000 to 1999.
class TLumRateGrid : public TLumColGrid {
    Q_OBJECT
public:
    struct Row {
        std::string Symbol;
        std::string Name;
        std::int16_t Trend = 0;
        std::uint8_t State = 0;
        std::uint8_t Digit = 0;
        std::int32_t Highlight = 0;
    };
    static constexpr int kHighlightMs = 1200;
    static constexpr int kTimerMs = 500;

    explicit TLumRateGrid(QWidget* parent = nullptr);

    bool ReferenceMode = false;
    std::function<void(TLumRateGrid& sender, const std::string& symbol)> OnSymbolSelected;
    std::function<void(TLumRateGrid& sender, const std::string& symbol, TTradeType type)> OnSymbolTrade;
    std::function<void(TLumRateGrid& sender, const std::string& symbol)> OnSymbolNewChart;

    void SetProducts(model::TProducts* products);
    void Reload();
    void ApplyTick(const model::TTickRec& tick);
    int FindRow(std::string_view symbol) const;
    const std::string& SelectedSymbol() const { return m_selected; }
    const std::vector<Row>& Rows() const { return m_rows; }
    // While the quote link is down the prices are drawn dimmed: they are the last known, not live.
    void SetStale(bool stale);
    bool Stale() const { return m_stale; }
    // One beat of the 500 ms highlight timer.
    void HighlightTimerTimer();
    QTimer& HighlightTimer() { return m_timer; }

    int GetRowTrend(int r) const override;
    void DataCellDblClick(int r, int c) override;
    void DataRowSelected(int r) override;
    void ClearData() override;
    void SetupLook() override;
    void BuildTitles() override;
    bool DrawCell(QPainter& painter, const QRect& rect, int c, int r) const override;
    QFont CellFont(int c, int r) const override;

protected:
    void GetCellColors(int c, int r, CellColors& colors) const override;

private:
    static bool noChart(std::string_view symbol);

    model::TProducts* m_products = nullptr;
    std::vector<Row> m_rows;
    std::string m_selected;
    QTimer m_timer;
    QFont m_rateFont;
    bool m_stale = false;
};

} // namespace zepora::ui
