// The frame's time-share view: the trading day's one-minute bars requested when the view is switched on,
// then the live ticks of the symbol counted into its minutes.
#include "chart/tabs/TfrmStockChart.h"

#include "core/DebugLog.h"
#include "model/BarProtocol.h"
#include "model/TProducts.h"

#include <QDateTime>
#include <QPointer>

#include <cmath>
#include <vector>

namespace zepora::chart {

void TfrmStockChart::timeShareSwitched()
{
    const bool on = Chart->Props().ShowFs;
    if (on == m_timeShareOn)
        return; // the crosshair changed
    m_timeShareOn = on;
    Chart->TimeShare().Clear();
    m_minutes->Clear();
    if (!on) {
        if (m_minutesRequesting)
            m_minutes->CancelRequest();
        return;
    }
    if (!FeedSymbol.empty())
        requestMinutes();
}

void TfrmStockChart::requestMinutes()
{
    // A request still waiting for its connection is asked again by nobody: its answer serves.
    if (m_minutesRequesting)
        return;
    QPointer<TfrmStockChart> self(this);
    m_minutesRequesting = true;
    m_minutes->SetRequest(model::MakeBarRequest(FeedSymbol, 1, Digits, TimeZone));
    m_minutes->Symbol = ChartSymbol;
    const bool sent = m_minutes->RequestHistory();
    if (!self)
        return;
    m_minutesRequesting = false;
    if (m_closing) {
        if (!m_requesting)
            deleteLater();
        return;
    }
    if (!sent)
        core::WriteLogFmt("Chart data: no connection for the minutes of %s", FeedSymbol.c_str());
}

void TfrmStockChart::minutesLoaded()
{
    // A late answer after the view was left, or for a frame on its way out, is dropped.
    if (m_closing || !m_timeShareOn)
        return;
    std::vector<model::TChartData> bars;
    bars.reserve(static_cast<std::size_t>(m_minutes->BarCount()));
    for (int i = 0; i < m_minutes->BarCount(); ++i)
        bars.push_back(*m_minutes->BarAt(i));
    m_minutes->Clear();
    // The trading day begins where the daily bars end, on the server's clock.
    model::TimeShareDay& day = Chart->TimeShare();
    day.SetDayStartSeconds(static_cast<int>(std::lround(m_series->DayStartOffset * 86400)));
    day.Load(bars, QDateTime::currentSecsSinceEpoch() + static_cast<std::int64_t>(TimeZone) * 3600);
    Chart->Redraw();
}

void TfrmStockChart::timeShareTick(const model::TTickRec& tick)
{
    if (!m_timeShareOn || !Chart->TimeShare().Loaded() || !model::SameSymbol(tick.SymbolText(), ChartSymbol))
        return;
    Chart->TimeShare().AddTick(tick.Time, tick.Bid);
    Chart->Redraw();
}

} // namespace zepora::chart
