#pragma once

#include <QWidget>

#include <string>

namespace zepora::chart {

class TfrmStockChart;

// A chart tab: one chart frame filling the page, and the symbol and period it shows.
class TLumChartTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TLumChartTabSheet(QWidget* parent = nullptr);

    TfrmStockChart* Frame() const { return m_frame; }
    std::string ChartSymbol; // empty until a chart is opened
    int ChartPeriod = 30;

    // Hands the frame over to close itself (at once, or when its loading returns) and leaves the page
    // empty; the page itself can then go.
    void ReleaseFrame();

private:
    TfrmStockChart* m_frame = nullptr;
};

} // namespace zepora::chart
