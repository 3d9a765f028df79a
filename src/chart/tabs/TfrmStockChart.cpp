/*
 * Drives one chart frame. The constructor sets the chart control's defaults and routes its events,
 * and both data containers' callbacks, to the frame. Open resets the view and bar series and calls
 * requestHistory, which loops while reopens arrive during its wait. dataLoaded then copies every
 * bar into the chart's series and replays the last known tick, and barUpdate keeps the last bar
 * live. The m_requesting, m_again and m_closing flags order reopening and closing against a
 * request still running, so the frame deletes itself only after that request returns.
 */
#include "chart/tabs/TfrmStockChart.h"

#include "chart/state/ChartState.h"
#include "chart/tabs/ChartPeriods.h"
#include "core/DebugLog.h"
#include "model/BarProtocol.h"
#include "model/TTickContainer.h"

#include <QPointer>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace zepora::chart {

TfrmStockChart::TfrmStockChart(QWidget* parent)
    : QWidget(parent)
    , m_series(std::make_unique<model::TChartDataContainer>())
    , m_minutes(std::make_unique<model::TChartDataContainer>())
{
    setObjectName(QStringLiteral("frmStockChart"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    Chart = new TGP(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    box->addWidget(Chart);

    // The frame's design values.
    Chart->BeginUpdate();
    Chart->SetQuanStyle(TQuanStyle::qsNone);
    Chart->SetScale(7);
    Chart->SetTechWindows(1);
    Chart->SetHigh(false);
    Chart->SetFormatStr("%7.2f");
    Chart->SetStkName("AGK");
    Chart->SetStkLabel("AGK");
    Chart->SetShowBoard(true);
    Chart->SetShowHighLow(false);
    Chart->SetShowBar3d(false);
    Chart->SetLineColor(QColor(181, 0, 0));
    Chart->SetBoradWidth(120);
    QFont board(QStringLiteral("MS Sans Serif"));
    board.setPointSize(8);
    Chart->SetBoardFont(board);
    Chart->SetFsRow(8);
    Chart->SetFsCol(14);
    Chart->SetZhouQi(TWeekStyle::wsDay);
    Chart->SetShowHint(true);
    Chart->EndUpdate();

    // Trades are raised only once data is loaded, and the chart's sell flag becomes buy = !sell.
    Chart->OnTradeEvent = [this](TGP&, const std::string&, bool sell) {
        if (Loaded && OnSymbolTrade)
            OnSymbolTrade(*this, ChartSymbol, !sell);
    };
    Chart->OnShowKLineEvent = [this](TGP&, const TKLineInfo& bar) {
        if (OnSymbolShowKLineEvent)
            OnSymbolShowKLineEvent(*this, bar);
    };
    Chart->OnViewChanged = [this](TGP&) {
        timeShareSwitched();
        if (OnViewChanged)
            OnViewChanged(*this);
    };
    // Trade markers stand on the bar their time falls in.
    Chart->Markers().BarOfTime = [this](std::int64_t time) { return BarIndexAtTime(*this, time + 1) - 1; };
    m_series->OnDataLoaded = [this](model::TChartDataContainer&) { dataLoaded(); };
    m_minutes->OnDataLoaded = [this](model::TChartDataContainer&) { minutesLoaded(); };
    m_series->OnBarUpdate = [this](model::TChartDataContainer&, const model::TTickRec& tick, bool newBar,
                                   model::TChartData* bar) {
        // Ticks that yield no bar are ignored.
        if (bar)
            barUpdate(tick, newBar, *bar);
    };
}

TfrmStockChart::~TfrmStockChart()
{
    if (OnClosing)
        OnClosing();
}

void TfrmStockChart::Open(const std::string& name, const std::string& symbol, int period, int digits,
                          const std::string& feedSymbol)
{
    // Another symbol or period leaves the time-share view of the old one.
    Chart->SetShowFs(false);
    Loaded = false;
    ChartName = name;
    ChartSymbol = symbol;
    FeedSymbol = feedSymbol;
    Period = period;
    Digits = digits;
    // The request text is built once here and resent by requestHistory on each pass.
    m_request = model::MakeBarRequest(feedSymbol, period, digits, TimeZone);
    // The old period's bars must not take the new period's ticks, and the chart shows nothing of them.
    m_series->Clear();
    Chart->ClearChart();
    Chart->ClearLines();
    m_series->SetRequest(m_request);
    m_series->Symbol = symbol;
    requestHistory();
}

void TfrmStockChart::requestHistory()
{
    if (m_requesting) {
        // Asked again from inside the running request's wait: sent when that one returns.
        m_again = true;
        return;
    }
    // The QPointer notices the frame being deleted during the request's wait, after which no
    // member may be touched.
    QPointer<TfrmStockChart> self(this);
    m_requesting = true;
    bool sent = false;
    // Each pass resends the latest m_request, so a reopen queued through m_again asks for the
    // newest symbol and period; a close ends the loop.
    do {
        m_again = false;
        m_series->SetRequest(m_request);
        sent = m_series->RequestHistory();
        if (!self)
            return;
    } while (m_again && !m_closing);
    m_requesting = false;
    // A close asked for during the wait deletes the frame here, unless the minute request is still
    // running and will do it.
    if (m_closing) {
        if (!m_minutesRequesting)
            deleteLater();
        return;
    }
    // A request that could not be sent is only logged, and the chart stays empty.
    if (!sent)
        core::WriteLogFmt("Chart data: no connection for %s", FeedSymbol.c_str());
}

void TfrmStockChart::RequestClose()
{
    m_closing = true;
    // The frame leaves view at once, even when its deletion must wait for a running request.
    hide();
    if (m_requesting || m_minutesRequesting) {
        // The last request to return frees the frame.
        m_series->CancelRequest();
        m_minutes->CancelRequest();
        return;
    }
    deleteLater();
}

bool TfrmStockChart::SetPeriod(int minutes)
{
    if (!IsChartPeriod(minutes))
        return false;
    // The same period does nothing and still returns true.
    if (minutes != Period)
        Open(ChartName, ChartSymbol, minutes, Digits, FeedSymbol);
    return true;
}

void TfrmStockChart::FeedTick(const model::TTickRec& tick)
{
    // A closing frame takes no more ticks.
    if (m_closing)
        return;
    m_series->ApplyTick(tick);
    timeShareTick(tick);
}

void TfrmStockChart::dataLoaded()
{
    // A load completing after a close request leaves the chart untouched.
    if (m_closing)
        return;
    Chart->BeginUpdate();
    Chart->ClearChart();
    Chart->ClearLines();
    char format[16];
    // For example, Digits 2 gives the format "%7.2f", the frame's design value.
    std::snprintf(format, sizeof format, "%%7.%df", Digits);
    Chart->SetFormatStr(format);
    Chart->SetZhouQi(PeriodStyle(Period));
    Chart->SetDigits(Digits);
    const int n = m_series->BarCount();
    std::vector<double> date, time, open, high, low, close;
    for (auto* v : {&date, &time, &open, &high, &low, &close})
        v->reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const model::TChartData& bar = *m_series->BarAt(i);
        int d = 0, t = 0;
        // BarDateTime splits each bar's time into the separate date and time columns.
        BarDateTime(bar.Time, d, t);
        date.push_back(d);
        time.push_back(t);
        open.push_back(bar.Open);
        high.push_back(bar.High);
        low.push_back(bar.Low);
        close.push_back(bar.Close);
    }
    Chart->LoadSeries("date", date.data(), n, false);
    Chart->LoadSeries("time", time.data(), n, false);
    Chart->LoadSeries("open", open.data(), n, false);
    Chart->LoadSeries("high", high.data(), n, false);
    Chart->LoadSeries("low", low.data(), n, false);
    Chart->LoadSeries("close", close.data(), n, true);
    Chart->SetStkName(ChartName);
    Chart->SetStkLabel(ChartSymbol);
    Loaded = true;
    model::TTickRec last;
    // The container's last tick for the symbol is replayed, so the last bar is current without
    // waiting for the next tick.
    if (Ticks && Ticks->GetLastTick(ChartSymbol, last))
        FeedTick(last);
    Chart->ApplyTemplate();
    Chart->EndUpdate();
    if (OnLoaded)
        OnLoaded(*this);
}

void TfrmStockChart::barUpdate(const model::TTickRec& tick, bool newBar, const model::TChartData& bar)
{
    Chart->SetLastTick(tick);
    // Date, time and open are written only for a new bar, since they stay fixed while a bar
    // builds; high, low and close are written on every tick.
    if (newBar) {
        int d = 0, t = 0;
        BarDateTime(bar.Time, d, t);
        Chart->UpdateSeries("date", true, false, d);
        Chart->UpdateSeries("time", true, false, t);
        Chart->UpdateSeries("open", true, false, bar.Open);
    }
    Chart->UpdateSeries("high", newBar, false, bar.High);
    Chart->UpdateSeries("low", newBar, false, bar.Low);
    Chart->UpdateSeries("close", newBar, true, bar.Close);
}

} // namespace zepora::chart
