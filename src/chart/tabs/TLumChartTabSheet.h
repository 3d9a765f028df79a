#pragma once

#include <QPointer>
#include <QWidget>

#include <string>

namespace zepora::chart {

class ChartWindow;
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
    // Puts the frame back on this page from wherever it was shown (a tile, a window of its own).
    void TakeFrameBack();
    // The frame's own window while the chart is detached.
    QPointer<ChartWindow> Window;

private:
    TfrmStockChart* m_frame = nullptr;
};

} // namespace zepora::chart
