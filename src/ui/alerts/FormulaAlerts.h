#pragma once

#include "chart/alerts/FormulaAlertFeed.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace zepora::chart {
class TLumChartXMng;
class TfrmStockChart;
}
namespace zepora::model {
class TChartDataContainer;
class TProducts;
struct TTickRec;
}
namespace zepora::session {
class PriceAlertService;
}

namespace zepora::ui {

// Runs the active formula alerts: one feed per symbol and period over the bars the charts use. A chart of
// the same symbol and period that has its bars is read directly (its series, kept current by its own
// ticks); otherwise the feed keeps a series of its own, its history asked for over the chart-data link as
// a chart asks for it and its last bar kept current by the ticks handed here.
class FormulaAlerts : public QObject {
    Q_OBJECT
public:
    FormulaAlerts(session::PriceAlertService& alerts, model::TProducts& products, chart::TLumChartXMng& charts,
                  QObject* parent = nullptr);
    ~FormulaAlerts() override;

    // The alert list changed: feeds for the active formula alerts, conditions compiled anew where changed.
    void Refresh();
    // After the charts have had the tick: the feeds of its symbol look at their bars.
    void TickArrived(const model::TTickRec& tick);

    int FeedCount() const { return static_cast<int>(m_feeds.size()); }
    // The series a feed reads now (null when it has none yet).
    model::TChartDataContainer* BarsOf(const std::string& symbol, int period);

private:
    struct Feed {
        std::string symbol;
        int period = 0;
        std::unique_ptr<model::TChartDataContainer> own;
        QPointer<chart::TfrmStockChart> shared;
        chart::FormulaAlertFeed conditions;
    };
    using Key = std::pair<std::uint64_t, int>;

    Feed& feedFor(const std::string& symbol, int period);
    chart::TfrmStockChart* openChart(const std::string& symbol, int period) const;
    model::TChartDataContainer* bars(Feed& feed);
    void requestHistory(Feed& feed);
    void ensureBars(const Key& key, Feed& feed);

    session::PriceAlertService& m_alerts;
    model::TProducts& m_products;
    chart::TLumChartXMng& m_charts;
    std::map<Key, std::unique_ptr<Feed>> m_feeds;
};

} // namespace zepora::ui
