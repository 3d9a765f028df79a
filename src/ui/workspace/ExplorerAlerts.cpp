// The main window's price alerts: the tab beside the account, the quote board's menu item, and what the
// user sees and hears when an alert fires.
#include "ui/workspace/TfrmExplorer.h"

#include "model/TProducts.h"
#include "session/TAppDM.h"
#include "ui/alerts/AlertListPage.h"
#include "ui/alerts/AlertNotifier.h"
#include "ui/alerts/ChartAlerts.h"
#include "ui/alerts/FormulaAlerts.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/ShippedFiles.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

namespace zepora::ui {

// Builds the alert tab and the desktop notifier, then wires the alert service's three callbacks
// and the quote menu item. AlertPage must exist before the callbacks, since OnChanged refreshes it
// without a null check.
void TfrmExplorer::createAlerts()
{
    const AlertTexts texts(m_dm.Resources.get());
    AlertPage = new AlertListPage(*m_dm.Alerts, *m_dm.Products, texts, pcAccount);
    pcAccount->addTab(AlertPage, texts.text("TabCaption", "价格提醒"));
    const std::string icon = ShippedFilePath(m_dm.AppDirectory(), "icons/zepora.svg");
    Notifier = new AlertNotifier(QString::fromStdString(icon), QDBusConnection::sessionBus(), this);

    session::PriceAlertService& alerts = *m_dm.Alerts;
    // ChartAlertLines and FormulaAlertRunner only appear in createChartAlerts, so until then both
    // callbacks skip them through the null checks.
    alerts.OnChanged = [this] {
        AlertPage->refresh();
        if (ChartAlertLines) ChartAlertLines->Refresh();
        if (FormulaAlertRunner) FormulaAlertRunner->Refresh();
    };
    alerts.OnFired = [this](const model::PriceAlert& a, const model::TTickRec& tick) {
        announceAlert(a, tick);
        if (ChartAlertLines) ChartAlertLines->Fired(a.Id);
    };
    alerts.OnProblem = [this](const std::string& message) {
        // Told after the current step (sign-in, a reload), never from inside the tick or file handler.
        QTimer::singleShot(0, this, [this, message] {
            const AlertTexts texts(m_dm.Resources.get());
            ShowInfo(this, texts.text("FileProblem", "价格提醒文件有问题：") + "\n" + QString::fromStdString(message));
        });
    };

    actSetAlert = makeAction("actSetAlert", "设置价格提醒…");
    mnuQuote->addSeparator();
    mnuQuote->addAction(actSetAlert);
    connect(actSetAlert, &QAction::triggered, this, [this] {
        // The new alert is proposed at the selected symbol's current bid, or 0 when the symbol is
        // not among the products.
        const model::TProductItem* p = m_dm.Products->ProductBySymbol(m_symbol);
        AlertPage->newAlert(m_symbol, p ? p->Bid : 0);
    });
}

// Both helpers take ChartMng and AlertPage by reference, so createCharts and createAlerts must run
// first; each is refreshed once so existing alerts show straight away.
void TfrmExplorer::createChartAlerts()
{
    ChartAlertLines = new ChartAlerts(*m_dm.Alerts, *m_dm.Products, *ChartMng, *AlertPage,
                                      AlertTexts(m_dm.Resources.get()), this);
    ChartAlertLines->Refresh();
    FormulaAlertRunner = new FormulaAlerts(*m_dm.Alerts, *m_dm.Products, *ChartMng, this);
    FormulaAlertRunner->Refresh();
}

// When the product is unknown or unnamed, digits fall back to 5 and the name to the raw symbol;
// the alert's own sound setting travels with the notification.
void TfrmExplorer::announceAlert(const model::PriceAlert& alert, const model::TTickRec& tick)
{
    const AlertTexts texts(m_dm.Resources.get());
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(alert.Symbol);
    const int digits = p ? p->Digit : 5;
    const QString name = FromGbk(p && !p->sName.empty() ? p->sName : alert.Symbol);
    Notifier->notify({texts.summary(alert, name, digits), texts.body(tick, digits), alert.Sound});
}

// Detaches all three callbacks so the service no longer calls into this window; the two helper
// pointers are only cleared here, not deleted.
void TfrmExplorer::releaseAlerts()
{
    session::PriceAlertService& alerts = *m_dm.Alerts;
    alerts.OnChanged = nullptr;
    alerts.OnFired = nullptr;
    alerts.OnProblem = nullptr;
    ChartAlertLines = nullptr;
    FormulaAlertRunner = nullptr;
}

} // namespace zepora::ui
