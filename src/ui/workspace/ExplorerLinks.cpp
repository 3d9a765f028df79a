// The connection state in sight: the status bar, and every price on show dimmed while the quote link
// is down, until the first tick after it comes back.
#include "ui/workspace/TfrmExplorer.h"

#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "session/TAppDM.h"
#include "ui/common/TradingText.h"
#include "ui/workspace/ConnectionBar.h"
#include "ui/workspace/TLumRateGrid.h"

#include <QTabWidget>

namespace zepora::ui {

void TfrmExplorer::connectLinkStatus()
{
    LinkBar = new ConnectionBar(*m_dm.Links, m_dm.Resources.get(), this);
    setStatusBar(LinkBar);
    m_linkListener = m_dm.Links->Listen([this] { applyLinkStatus(); });
    applyLinkStatus();
}

void TfrmExplorer::applyLinkStatus()
{
    const bool stale = m_dm.Links->PricesStale();
    if (stale == m_pricesStale) return;
    m_pricesStale = stale;
    RateGrid->SetStale(stale);
    RefRateGrid->SetStale(stale);
    for (int i = 0; i < ChartMng->count(); ++i)
        if (chart::TLumChartTabSheet* sheet = ChartMng->Sheet(i); sheet && sheet->Frame())
            sheet->Frame()->Chart->SetStale(stale);
    const QString lastTick = ClockText(m_dm.Links->LastTickAt());
    // The board's tab says since when its prices have stood still.
    const QString suffix = stale ? QStringLiteral(" (%1 %2)")
                                       .arg(TradingText(m_dm.Resources.get(), "PricesStale", "报价中断"),
                                            lastTick)
                                 : QString();
    for (int i = 0; i < pcQuotes->count(); ++i) {
        QString caption = pcQuotes->tabText(i);
        if (const auto at = caption.indexOf(QStringLiteral(" (")); at >= 0) caption.truncate(at);
        pcQuotes->setTabText(i, caption + suffix);
    }
}

} // namespace zepora::ui
