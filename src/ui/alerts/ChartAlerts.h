#pragma once

#include "chart/control/OverlayGeometry.h"
#include "ui/alerts/AlertTexts.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace zepora::chart {
class TGP;
class TLumChartXMng;
class TfrmStockChart;
}
namespace zepora::model {
class TProducts;
}
namespace zepora::session {
class PriceAlertService;
}

namespace zepora::ui {

class AlertListPage;

// Price alerts on the charts: each alert of a chart's symbol that watches a price is a dashed line with a
// bell and its price; active ones can be dragged to a new price (saved at once), triggered ones are drawn
// faintly until they are removed, and a line flashes for a moment when its alert fires. A right click on
// a line offers edit, switch off and delete; the chart's menu offers a new alert at the price under the
// mouse.
class ChartAlerts : public QObject {
    Q_OBJECT
public:
    ChartAlerts(session::PriceAlertService& alerts, model::TProducts& products, chart::TLumChartXMng& charts,
                AlertListPage& page, const AlertTexts& texts, QWidget* parent);

    // Every chart's lines again (the alerts changed, a chart was opened or switched).
    void Refresh();
    // An alert fired: its lines flash.
    void Fired(std::int64_t id);
    bool Flashing() const { return !m_flash.empty(); }

    // The lines of a symbol's alerts as a chart with `digits` decimals shows them.
    std::vector<chart::OverlayLine> Lines(const std::string& symbol, int digits) const;
    // The menu of an alert's line (built anew each time; owned by this object).
    QMenu* LineMenu(std::int64_t id);
    // The chart menu's item: a new alert at the price where the menu was opened.
    void NewAlertAtMenuPoint(chart::TGP& chart, const std::string& symbol);
    // A finished drag of an alert's line (public for tests).
    void DragFinished(std::int64_t id, double price);

    static constexpr int kFlashSteps = 8;
    static constexpr int kFlashStepMs = 150;

private:
    void attach(chart::TfrmStockChart& frame);
    void refresh(chart::TfrmStockChart& frame);
    void flashStep();
    void switchOff(std::int64_t id);
    int digitsOf(const std::string& symbol, int fallback) const;

    session::PriceAlertService& m_alerts;
    model::TProducts& m_products;
    chart::TLumChartXMng& m_charts;
    AlertListPage& m_page;
    AlertTexts m_texts;
    QTimer m_flashTimer;
    std::map<std::int64_t, int> m_flash; // an alert's flash steps left
    QMenu* m_lineMenu = nullptr;
};

} // namespace zepora::ui
