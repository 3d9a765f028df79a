// The main window's chart area: the chart manager and what the chart actions do to the active chart.
#include "ui/workspace/TfrmExplorer.h"

#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/Gbk.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/TradingText.h"
#include "ui/alerts/ChartAlerts.h"
#include "ui/workspace/ChartTrading.h"
#include "ui/workspace/TradingSettingsDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace zepora::ui {

// Puts the chart manager into the chart panel without margins, and copies the quote centre address
// and proxy settings from the client config into its link settings before Init.
void TfrmExplorer::createCharts()
{
    ChartMng = new chart::TLumChartXMng(pnlChart);
    auto* box = new QVBoxLayout(pnlChart);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(ChartMng);
    const serial::TClientConfig& cfg = *m_dm.Config;
    model::TLinkSettings& link = ChartMng->LinkSettings;
    link.Host = cfg.TickCenter_Host;
    link.Port = cfg.TickCenter_Port;
    link.ProxyType = static_cast<std::uint8_t>(cfg.ProxyIs);
    link.ProxyHost = cfg.ProxyHost;
    link.ProxyPort = cfg.ProxyPort;
    link.ProxyUser = cfg.ProxyUser;
    link.ProxyPassword = cfg.ProxyPassword;
    // Server time zone, resources and the tick store are handed over before Init as well.
    ChartMng->TimeZone = m_dm.SysParams->GetServerTimeZone();
    ChartMng->Resources = m_dm.Resources.get();
    ChartMng->Ticks = m_dm.Ticks.get();
    ChartMng->OnMessage = [this](const std::string& text) { ShowInfo(this, FromGbk(text)); };
    // Both activation and view changes of the active chart go through chartActivated to keep the
    // buttons in step; view changes of background charts are ignored.
    ChartMng->OnChartActiveEvent = [this](const std::string&, int) { chartActivated(); };
    ChartMng->OnChartViewChanged = [this](chart::TfrmStockChart& sender) {
        if (&sender == ChartMng->ActiveChart())
            chartActivated();
    };
    ChartMng->OnSymbolTrade = [this](chart::TfrmStockChart&, const std::string& symbol, bool buy) {
        symbolTrade(symbol, buy ? TTradeType::ttBuy : TTradeType::ttSell);
    };
    // A chart opened while the quotes are down is dimmed from the start, not from the next change.
    ChartMng->OnChartCreated = [this](chart::TfrmStockChart& frame) { frame.Chart->SetStale(m_dm.Links->PricesStale()); };
    // Init runs only after every callback is in place, and one empty tab is added so the area
    // starts with a tab.
    ChartMng->Init();
    ChartMng->AddEmptyTab();
    // A hook already set is kept; only an empty one gets the default, which opens the chart and
    // then refreshes trade and alert lines so they draw on it.
    if (!Hooks.OpenChart)
        Hooks.OpenChart = [this](const std::string& name, const std::string& symbol, int period, int digits,
                                 const std::string& dsymbol) {
            ChartMng->OpenChart(name, symbol, period, digits, dsymbol);
            if (ChartTrades) ChartTrades->Refresh();
            if (ChartAlertLines) ChartAlertLines->Refresh();
        };
    if (!Hooks.HasChart)
        Hooks.HasChart = [this] { return ChartMng->HasChart(); };
}

// The period and bar-style buttons show the active chart's.
void TfrmExplorer::chartActivated()
{
    // With no active chart, the buttons keep whatever state they had.
    const chart::TfrmStockChart* frame = ChartMng->ActiveChart();
    if (!frame)
        return;
    // Each period action carries its period as data; the action whose data equals the chart's
    // Period is checked.
    for (QAction* a : {actChart_period_M1, actChart_period_M5, actChart_period_M15, actChart_period_M30,
                       actChart_period_H1, actChart_period_H4, actChart_period_D1, actChart_period_W1,
                       actChart_period_MN})
        if (a->data().toInt() == frame->Period)
            a->setChecked(true);
    // ksBar checks actChart_StockBar, and any other style checks actChart_StockBar2.
    const bool candles = frame->Chart->Props().KStyle == chart::TKStyple::ksBar;
    (candles ? actChart_StockBar : actChart_StockBar2)->setChecked(true);
    actChart_CrossHairs->setChecked(frame->Chart->Props().ShowCursor);
    actChart_TimeShare->setChecked(frame->Chart->Props().ShowFs);
    // Trade and alert lines are refreshed for the chart that just became active.
    if (ChartTrades) ChartTrades->Refresh();
    if (ChartAlertLines) ChartAlertLines->Refresh();
}

void TfrmExplorer::createChartTrading()
{
    // The close request from a chart reaches the close hook only while the customer may trade.
    ChartTrades = new ChartTrading(m_dm, *ChartMng, this);
    ChartTrades->CloseDialog = [this](const std::string& billId) {
        if (m_canTrade && Hooks.CloseDialog) Hooks.CloseDialog(billId);
    };
    // The one-click and settings entries are added only when a menu named mnuOnlineTrade exists.
    if (QMenu* trade = menuBar()->findChild<QMenu*>(QStringLiteral("mnuOnlineTrade"))) {
        trade->addSeparator();
        QAction* oneClick = trade->addAction(TradingText(m_dm.Resources.get(), "OneClickMenu", "一键交易"));
        oneClick->setObjectName(QStringLiteral("actOneClick"));
        oneClick->setCheckable(true);
        oneClick->setChecked(ChartTrades->Preferences().OneClick);
        // The check mark shows what SetOneClick returns rather than the click itself, so the menu
        // follows the preference actually stored.
        connect(oneClick, &QAction::triggered, this, [this, oneClick](bool on) { oneClick->setChecked(ChartTrades->SetOneClick(on)); });
        // Re-read each time the menu opens, so the mark matches the stored preference even after
        // it changed through another path.
        connect(trade, &QMenu::aboutToShow, oneClick, [this, oneClick] { oneClick->setChecked(ChartTrades->Preferences().OneClick); });
        QAction* settings = trade->addAction(TradingText(m_dm.Resources.get(), "SettingsMenu", "交易设置..."));
        settings->setObjectName(QStringLiteral("actTradeSettings"));
        connect(settings, &QAction::triggered, this, [this] {
            // A set TradingSettings hook replaces the built-in dialog entirely.
            if (Hooks.TradingSettings) return Hooks.TradingSettings();
            TradingSettingsDialog dialog(ChartTrades->Preferences(), m_dm.Resources.get(), this);
            // Cancelling leaves the preferences untouched; on accept, only confirm-drags and
            // show-trades are taken over.
            if (dialog.exec() != QDialog::Accepted) return;
            const TradingPreferences chosen = dialog.Choices();
            ChartTrades->SetConfirmDrags(chosen.ConfirmDrags);
            ChartTrades->SetShowTrades(chosen.ShowTrades);
        });
    }
    // F9: the market order of the active chart's symbol, as in other dealer terminals.
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    f9->setObjectName(QStringLiteral("scMarketOrder"));
    connect(f9, &QShortcut::activated, this, [this] {
        const chart::TfrmStockChart* frame = ChartMng->ActiveChart();
        // Without an active chart that has a symbol, F9 falls back to tradeNew on the quote
        // board's selection.
        if (frame && !frame->ChartSymbol.empty()) symbolTrade(frame->ChartSymbol, TTradeType::ttAll);
        else tradeNew();
    });
}

void TfrmExplorer::connectChartActions()
{
    // Wraps an action so its handler runs against the active chart only; with no active chart the
    // trigger does nothing.
    auto onChart = [this](QAction* a, std::function<void(chart::TfrmStockChart&)> what) {
        connect(a, &QAction::triggered, this, [this, what] {
            if (chart::TfrmStockChart* frame = ChartMng->ActiveChart())
                what(*frame);
        });
    };
    // Made checkable here, so the handler's isChecked reads the toggled state.
    actChart_CrossHairs->setCheckable(true);
    onChart(actChart_CrossHairs, [this](chart::TfrmStockChart& f) {
        f.Chart->SetShowCursor(actChart_CrossHairs->isChecked());
    });
    onChart(actChart_TimeShare, [this](chart::TfrmStockChart& f) {
        f.Chart->SetShowFs(actChart_TimeShare->isChecked());
        // chartActivated then re-syncs every chart button with the chart's properties.
        chartActivated();
    });
    onChart(actChart_Zoomin, [](chart::TfrmStockChart& f) { f.Chart->ZoomIn(); });
    onChart(actChart_Zoomout, [](chart::TfrmStockChart& f) { f.Chart->ZoomOut(); });
    // Window-wide: Ctrl++ (also Ctrl+= without Shift) and Ctrl+- zoom the active chart wherever the focus is.
    actChart_Zoomin->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    actChart_Zoomout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    onChart(actChart_StockBar, [](chart::TfrmStockChart& f) { f.Chart->SetKStyle(chart::TKStyple::ksBar); });
    onChart(actChart_StockBar2, [](chart::TfrmStockChart& f) { f.Chart->SetKStyle(chart::TKStyple::ksAmericia); });
    for (QAction* a : {actChart_period_M1, actChart_period_M5, actChart_period_M15, actChart_period_M30,
                       actChart_period_H1, actChart_period_H4, actChart_period_D1, actChart_period_W1,
                       actChart_period_MN})
        connect(a, &QAction::triggered, this, [this, a] {
            // The action's data is the period passed to the manager; chartActivated then re-checks
            // the buttons from the chart's period.
            ChartMng->ChangePeriod(a->data().toInt());
            chartActivated();
        });
    auto tradeFromChart = [this](TTradeType type) {
        // Buy and sell need an active chart with a symbol; symbolTrade still checks trade rights
        // and product state.
        if (const chart::TfrmStockChart* frame = ChartMng->ActiveChart(); frame && !frame->ChartSymbol.empty())
            symbolTrade(frame->ChartSymbol, type);
    };
    connect(actTrade_Sell, &QAction::triggered, this, [tradeFromChart] { tradeFromChart(TTradeType::ttSell); });
    connect(actTrade_Buy, &QAction::triggered, this, [tradeFromChart] { tradeFromChart(TTradeType::ttBuy); });
    // The indicator library of every chart, editable.
    connect(actChart_Option, &QAction::triggered, this, [this] { ChartMng->ShowIndicatorSettings(true); });
    // The drawing tools arm the tool whose kind is the action's tag, in silver.
    for (QAction* a : {actChart_LineTrend, actChart_GannFan, actChart_FibonacciArcs, actChart_FibonacciRetracements,
                       actChart_AddText})
        onChart(a, [a](chart::TfrmStockChart& f) { f.Chart->StartDrawing(a->data().toInt(), QColor(192, 192, 192)); });
    // Deletes the selected drawn line of the active chart.
    onChart(actChart_Remove, [](chart::TfrmStockChart& f) { f.Chart->DeleteSelectedLine(); });
    // The group makes tiled and tabbed mutually exclusive, with tabbed checked at start.
    auto* arrangement = new QActionGroup(this);
    for (QAction* a : {actChartsTiled, actChartsTabbed}) {
        a->setCheckable(true);
        arrangement->addAction(a);
    }
    actChartsTabbed->setChecked(true);
    connect(actChartsTiled, &QAction::triggered, this, [this] { ChartMng->SetTiled(true); });
    connect(actChartsTabbed, &QAction::triggered, this, [this] { ChartMng->SetTiled(false); });
    // A workspace opened tiled shows it in the menu.
    if (QMenu* windows = menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindow")))
        connect(windows, &QMenu::aboutToShow, this,
                [this] { (ChartMng->Tiled() ? actChartsTiled : actChartsTabbed)->setChecked(true); });
}

} // namespace zepora::ui
