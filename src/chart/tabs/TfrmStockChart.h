#pragma once

#include "chart/control/TGP.h"
#include "model/TChartDataContainer.h"
#include "model/TTickRec.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace zepora::model {
class TTickContainer;
}

namespace zepora::chart {

// One chart tab's frame: loads the bars of its symbol and period over its own chart-data link, pours
// them into its chart control, keeps the last bar current from the live ticks and turns the chart's
// quote-box clicks into trade requests.
//
// Loading connects with events flowing, so the frame may be asked to reopen or to close from inside
// that wait: a reopen is queued behind the running request, and a close (RequestClose) frees the frame
// only once the request has returned.
class TfrmStockChart : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStockChart(QWidget* parent = nullptr);
    ~TfrmStockChart() override;

    TGP* Chart = nullptr;
    model::TChartDataContainer& Series() { return *m_series; }
    // The one-minute bars of the time-share view's day, requested when the view is switched on.
    model::TChartDataContainer& MinuteSeries() { return *m_minutes; }

    bool Loaded = false;
    std::string ChartName;   // display name (code page 936)
    std::string ChartSymbol; // trading symbol
    std::string FeedSymbol;  // the feed's symbol
    int Period = 30;         // minutes
    int Digits = 0;
    int TimeZone = 8;        // written into every bar request
    model::TTickContainer* Ticks = nullptr; // not owned

    // Raised with the chart's symbol and buy = not sell, only while the chart holds data.
    std::function<void(TfrmStockChart& sender, const std::string& symbol, bool buy)> OnSymbolTrade;
    std::function<void(TfrmStockChart& sender, const TKLineInfo& bar)> OnSymbolShowKLineEvent;
    // Raised after the loaded history is in the chart.
    std::function<void(TfrmStockChart& sender)> OnLoaded;
    // Runs first in the destructor, while the frame and its chart are still whole: helpers that watch the
    // chart let go here, because the chart's own teardown still sends them events.
    std::function<void()> OnClosing;
    // The chart's crosshair or time-share view was switched.
    std::function<void(TfrmStockChart& sender)> OnViewChanged;

    // Clears the old bars and drawings and requests the history of the symbol in the period.
    void Open(const std::string& name, const std::string& symbol, int period, int digits,
              const std::string& feedSymbol);
    // Opens again when the period differs; false for a period the chart has no bars for.
    bool SetPeriod(int minutes);
    void FeedTick(const model::TTickRec& tick);
    const std::string& Request() const { return m_request; }
    // Whether a history request is waiting for its connection.
    bool Busy() const { return m_requesting || m_minutesRequesting; }
    // Frees the frame now, or when its running request returns.
    void RequestClose();

private:
    void requestHistory();
    void dataLoaded();
    void barUpdate(const model::TTickRec& tick, bool newBar, const model::TChartData& bar);
    // TfrmStockChartTimeShare.cpp
    void timeShareSwitched();
    void requestMinutes();
    void minutesLoaded();
    void timeShareTick(const model::TTickRec& tick);

    std::unique_ptr<model::TChartDataContainer> m_series;
    std::unique_ptr<model::TChartDataContainer> m_minutes;
    bool m_timeShareOn = false;
    bool m_minutesRequesting = false;
    std::string m_request;
    bool m_requesting = false;
    bool m_again = false;
    bool m_closing = false;
};

} // namespace zepora::chart
