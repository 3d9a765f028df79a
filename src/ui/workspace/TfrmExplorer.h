#pragma once

#include "model/TTickRec.h"
#include "model/TTickUpdateObserver.h"
#include "ui/workspace/ExplorerHooks.h"
#include "ui/workspace/TradeTypes.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <string>

class QAction;
class QActionGroup;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimeEdit;
class QToolBar;

namespace zepora::session {
class TAppDM;
}
namespace zepora::model {
struct PriceAlert;
}
namespace zepora::chart {
class TLumChartXMng;
}

namespace zepora::ui {

class ChartTrading;
class ConnectionBar;
class AlertListPage;
class AlertNotifier;
class ChartAlerts;
class FormulaAlerts;
class TLumAccountInfoGrid;
class TLumHistOrderGrid;
class TLumOrderGridS;
class TLumPendOrderGridS;
class TLumRateGrid;

// The trading workspace, made after a successful login and shown until the program ends: quote boards,
// chart area, account pane, menus and tool bars. It owns the grids, routes ticks and the trading
// service's notifications to them and turns the user's actions into dialogs and commands. The trading
// data stays with the controller.
class TfrmExplorer : public QMainWindow {
    Q_OBJECT
public:
    // The posted message of the server's logout order.
    static constexpr int kLogoutMessage = 1125;
    static constexpr int kIdleMs = 2000;

    explicit TfrmExplorer(session::TAppDM& dm, QWidget* parent = nullptr);
    ~TfrmExplorer() override;

    ExplorerHooks Hooks;

    // Actions (object names are the language file's keys).
    QAction *actAccountRefresh, *actAccountInfo, *actAccountPwd, *actAccountRpt1, *actAccountRpt2,
        *actAccountRpt3, *actSysMessages, *actSysAbout, *actSysExit;
    QAction *actTrade_New, *actTrade_New2, *actTradePend_New, *actTradePend_New2, *actTrade_Close,
        *actTrade_CloseALL, *actTrade_StopLimitDel, *actTrade_Sell, *actTrade_Buy;
    QAction *actChart, *actChart_Qihuan, *actChart_CrossHairs, *actChart_Remove, *actChart_Zoomin,
        *actChart_Zoomout, *actChart_LineTrend, *actChart_GannFan, *actChart_FibonacciArcs,
        *actChart_FibonacciRetracements, *actChart_AddText, *actChart_StockBar, *actChart_StockBar2,
        *actChart_Option;
    QAction *actChart_period_M1, *actChart_period_M5, *actChart_period_M15, *actChart_period_M30,
        *actChart_period_H1, *actChart_period_H4, *actChart_period_D1, *actChart_period_W1, *actChart_period_MN;
    // The active chart's time-share view (F5), beside the periods.
    QAction* actChart_TimeShare = nullptr;
    // 窗口 menu: the charts tiled in the chart area, or as tabs.
    QAction* actChartsTiled = nullptr;
    QAction* actChartsTabbed = nullptr;
    QAction *mnuCustody, *mnuBankTransfer, *mnuCalculator, *mnuNotepad;
    QMenu *mnuQuote, *mnuPosition;
    QAction* actSetAlert = nullptr;

    // Controls.
    TLumRateGrid* RateGrid = nullptr;
    TLumRateGrid* RefRateGrid = nullptr;
    TLumOrderGridS* OrderGrid = nullptr;
    TLumPendOrderGridS* PendGrid = nullptr;
    TLumHistOrderGrid* HistGrid = nullptr;
    TLumAccountInfoGrid* AccountGrid = nullptr;
    AlertListPage* AlertPage = nullptr;
    AlertNotifier* Notifier = nullptr;
    // The price alerts as lines on the charts.
    ChartAlerts* ChartAlertLines = nullptr;
    // The formula alerts' engines over the bars the charts use.
    FormulaAlerts* FormulaAlertRunner = nullptr;
    QTabWidget* pcQuotes = nullptr;
    QTabWidget* pcAccount = nullptr;
    QWidget* pnlChart = nullptr;
    chart::TLumChartXMng* ChartMng = nullptr;
    ConnectionBar* LinkBar = nullptr;
    // Positions and orders as lines on the charts, and trading by dragging them.
    ChartTrading* ChartTrades = nullptr;
    QLabel* lblAccount = nullptr;
    QDateEdit *dtpStartDate, *dtpEndDate;
    QTimeEdit *dtpStartTime, *dtpEndTime;
    QPushButton* btnSearch = nullptr;
    QSplitter *splMain, *splTop;
    QToolBar *tbAccount, *tbChart, *tbPeriod, *tbSystem;
    QTimer IdleTimer;
    // Ticks that move positions rebuild the account line at most this often.
    static constexpr int kAccountLineMs = 40;

    // The selection the actions work on.
    const std::string& SelectedSymbol() const { return m_symbol; }
    const std::string& SelectedBillId() const { return m_billId; }
    bool CanTrade() const { return m_canTrade; }
    bool ReferenceTabsShown() const { return m_referenceShown; }
    model::TTickUpdateObserver& TickObserver() { return *m_observer; }

    // The steps the window runs on its own, public so they can be driven directly.
    void IdleTimerTimer();
    void TickHandler(const model::TTickRec& tick);
    void RebuildAccountLine();
    void RebuildTitle();
    void SearchHistory();
    void CloseAll();
    void BankTransfer();
    void BankCustody();
    void OpenChartFor(const std::string& symbol);
    bool event(QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createLayout();
    void createGrids();
    QWidget* createHistoryPage();
    void createAlerts();
    void announceAlert(const model::PriceAlert& alert, const model::TTickRec& tick);
    void releaseAlerts();
    void createChartAlerts();
    void connectTrading();
    void applyTradeRights();
    void applyReferenceRule();
    void connectGridEvents();
    void connectActions();
    void createCharts();
    void connectChartActions();
    void chartActivated();
    void connectLinkStatus();
    void createChartTrading();
    // Dims or restores every price on show as the quote link's state says.
    void applyLinkStatus();
    QAction* makeAction(const char* name, const char* caption, const char* hint = nullptr);

    // Action handlers.
    void tradeNew();
    void tradeNew2();
    void tradePendNew();
    void tradePendNew2();
    void tradeClose();
    void tradeStopLimitDel();
    void symbolTrade(const std::string& symbol, TTradeType type);
    void chartForCurrent();
    void toggleFullChart();
    bool selectedIsOpenPosition() const;
    std::string firstOpenBill() const;
    std::string fundAddress(const std::string& pattern) const;
    double forceSellLevel() const;

    session::TAppDM& m_dm;
    std::unique_ptr<model::TTickUpdateObserver> m_observer;
    std::string m_symbol, m_symbolName, m_billId, m_billStype;
    bool m_canTrade = true;
    bool m_referenceShown = false;
    bool m_terminating = false;
    bool m_fullChart = false;
    bool m_observing = false;
    int m_linkListener = 0;
    bool m_pricesStale = false;
    QTimer m_lineTimer;
};

} // namespace zepora::ui
