#pragma once

#include "chart/control/OverlayGeometry.h"
#include "ui/workspace/ChartTradeLines.h"
#include "ui/workspace/ChartTradeMarkers.h"
#include "ui/workspace/TradingPreferences.h"

#include <QObject>

#include <functional>
#include <string>

class QWidget;

namespace zepora::chart {
class TGP;
class TLumChartXMng;
class TfrmStockChart;
}
namespace zepora::model {
class TCustBillItem;
class TProductItem;
struct TTickRec;
}
namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

class OneClickPanel;

// Trading from the chart: the account's positions and pending orders as price lines on every chart of
// their symbol, a dragged line turned into the stop/limit or pending change the order dialogs would
// send (through the same checks and with their refusal texts), and the × of a label closing a position
// or cancelling an order. Lines of a symbol that cannot be traded, or while prices are not live, can
// be neither dragged nor closed.
class ChartTrading : public QObject {
    Q_OBJECT
public:
    ChartTrading(session::TAppDM& dm, chart::TLumChartXMng& charts, QWidget* window);
    ~ChartTrading() override;

    // Every chart's lines again (after a push, a chart opened or switched, the links' state changed).
    void Refresh();
    // A tick: the charts of its symbol update their profit labels.
    void TickArrived(const model::TTickRec& tick);

    TradingPreferences& Preferences() { return m_prefs; }
    void SetShowTrades(bool on);
    void SetShowMarkers(bool on);
    // The session's closed trades changed: the charts' trade markers are built again.
    void HistoryChanged();
    ChartTradeMarkers& Markers() { return m_markers; }
    void SetConfirmDrags(bool on);
    // Turning one-click trading on shows, the first time, the notice that orders then go without a
    // dialog; it stays off unless the user accepts. Returns the state it ends in.
    bool SetOneClick(bool on);
    // The one-click panel of a chart (null when none is shown).
    OneClickPanel* PanelOf(chart::TGP& chart) const;

    // The close dialog of a position (the × of its label).
    std::function<void(const std::string& billId)> CloseDialog;
    // Change requests sent from drags since the start.
    int RequestsSent() const { return m_requests; }

    // A finished drag of a line of `chart` to `price`: checked, confirmed and sent (public for tests).
    void DragFinished(chart::TGP& chart, const chart::OverlayLine& line, double price);
    void CloseClicked(const chart::OverlayLine& line);

private:
    struct Change;
    void attach(chart::TfrmStockChart& frame);
    void refresh(chart::TfrmStockChart& frame);
    void placePanel(chart::TfrmStockChart& frame);
    void refreshMarkers(chart::TfrmStockChart& frame);
    void reachedBack(chart::TfrmStockChart& frame);
    void syncChecks(chart::TGP& chart);
    bool canTrade(const std::string& symbol) const;
    bool prepare(const TradeLineRef& ref, const model::TCustBillItem& bill, const model::TProductItem& product,
                 double price, Change& change) const;
    QString refusal(const Change& change, const model::TProductItem& product) const;
    bool confirm(const model::TCustBillItem& bill, const Change& change) const;
    void send(chart::TGP& chart, const Change& change);
    QString text(const char* key, const char* chinese) const;

    session::TAppDM& m_dm;
    chart::TLumChartXMng& m_charts;
    QWidget* m_window;
    ChartTradeLines m_lines;
    ChartTradeMarkers m_markers;
    int m_historyVersion = 0;
    TradingPreferences m_prefs;
    int m_linkListener = 0;
    int m_requests = 0;
    // The level a request is out for: shown pending at its new place until the answer.
    struct Outstanding {
        std::string symbol;
        int id = 0;
        chart::OverlayKind kind = chart::OverlayKind::Position;
        double price = 0;
    } m_out;
    bool m_busy = false;
};

} // namespace zepora::ui
