#pragma once

#include <QWidget>

#include <functional>

namespace zepora::chart {

class TfrmStockChart;

// A chart moved out of the chart area into a top-level window of its own, e.g. on a second monitor. The
// frame stays the tab's: ticks keep reaching it; closing the window hands it back (OnClosed).
class ChartWindow : public QWidget {
    Q_OBJECT
public:
    ChartWindow(TfrmStockChart& frame, const QString& title, QWidget* owner);

    // Called once when the user closes the window; the window goes after it.
    std::function<void(ChartWindow& sender)> OnClosed;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace zepora::chart
