/*
 * Keeps one chart's bars. RequestHistory makes the link through the factory on first use,
 * connects, and sends the stored request. The link's answers come back through OnRevData, which
 * hands them to ParseBarAnswer with the request and the oldest accepted time; when they are
 * accepted, OnDataLoaded is raised. After that, ApplyTick either updates the last bar or appends a
 * new one for each tick of the chart's symbol, reporting either way through OnBarUpdate.
 * CancelRequest, called during a connect wait, sets the flag that stops further attempts.
 */
#include "model/TChartDataContainer.h"

#include "core/DateTimeUtils.h"
#include "model/TProducts.h"

#include <cmath>

namespace zepora::model {

TChartDataContainer::~TChartDataContainer()
{
    if (m_link) {
        try {
            m_link->Disconnect();
        } catch (...) {
            // Going away: nobody is left to tell.
        }
    }
}

void TChartDataContainer::SetRequest(std::string_view request)
{
    // Cuts the request to kRequestSize and then pads it with zeros, so m_request always holds
    // exactly kRequestSize bytes.
    m_request.assign(request.substr(0, barproto::kRequestSize));
    m_request.resize(barproto::kRequestSize, '\0');
}

bool TChartDataContainer::RequestHistory()
{
    if (!m_link && m_linkFactory) m_link = m_linkFactory(*this);
    if (!m_link) return false;
    // Cleared before connecting, so a cancel left from an earlier request does not stop this one.
    m_cancelled = false;
    // Each connect waits with events flowing; a cancel from one of them ends the attempts.
    for (int attempt = 0; attempt < kConnectAttempts && !m_link->IsConnected() && !m_cancelled; ++attempt)
        m_link->Connect(LinkSettings);
    // Checks the flag again because the cancel may come during the last connect wait.
    if (m_cancelled || !m_link->IsConnected()) return false;
    const std::string message = BuildBarMessage(m_request);
    return m_link->Send(message.data(), static_cast<int>(message.size()));
}

void TChartDataContainer::CancelRequest()
{
    m_cancelled = true;
    if (m_link) m_link->Disconnect();
}

std::int64_t TChartDataContainer::OldestAcceptedTime() const
{
    const auto now = core::DecodeDateTime(core::NowDateTime());
    // Five years back on the calendar; 29 February falls back to the 28th.
    int day = now.day;
    if (now.month == 2 && day == 29) day = 28;
    const double then = core::EncodeDateTime(now.year - 5, now.month, day, now.hour, now.minute, now.second);
    // Turns the day-based date-time into seconds since 1970 by subtracting the epoch day and
    // multiplying by 86400, rounding to the nearest second. For example, half a day after the
    // epoch gives 43200.
    return static_cast<std::int64_t>(std::floor((then - core::kUnixEpochDays) * 86400 + 0.5));
}

void TChartDataContainer::OnRevData(const char* data, int len)
{
    // Bodies shorter than a request block are dropped before any parsing.
    if (len < static_cast<int>(barproto::kRequestSize)) return;
    // When ParseBarAnswer returns false, OnDataLoaded is not raised.
    if (!ParseBarAnswer(std::string_view(data, static_cast<std::size_t>(len)), m_request, OldestAcceptedTime(), m_bars))
        return;
    if (OnDataLoaded) OnDataLoaded(*this);
}

TChartData* TChartDataContainer::BarAt(int index)
{
    if (index < 0 || index >= BarCount()) return nullptr;
    return &m_bars[static_cast<std::size_t>(index)];
}

TChartData* TChartDataContainer::LastBar() { return m_bars.empty() ? nullptr : &m_bars.back(); }

bool TChartDataContainer::SameBar(std::int64_t barTime, std::int64_t tickTime) const
{
    return model::SameBar(Period(), DayStartOffset, barTime, tickTime);
}

std::int64_t TChartDataContainer::BarStart(std::int64_t time) const { return model::BarStart(Period(), time); }

void TChartDataContainer::ApplyTick(const TTickRec& tick)
{
    if (m_bars.empty() || !SameSymbol(tick.SymbolText(), Symbol)) return;
    TChartData& last = m_bars.back();
    // A tick from before the last bar began (late, or from a clock that went back) would append a bar
    // out of order.
    if (tick.Time < last.Time) return;
    // Within the last bar's period, the bar takes the tick's bid and ask, widens High or Low to
    // the bid, and closes at the bid.
    if (SameBar(last.Time, tick.Time)) {
        last.Bid = tick.Bid;
        last.Ask = tick.Ask;
        if (last.High < tick.Bid) last.High = tick.Bid;
        // A Low of 0 counts as unset, which is why the first tick's bid replaces it.
        if (last.Low == 0 || last.Low > tick.Bid) last.Low = tick.Bid;
        last.Close = tick.Bid;
        if (OnBarUpdate) OnBarUpdate(*this, tick, false, &last);
        return;
    }
    TChartData bar;
    bar.Bid = tick.Bid;
    bar.Ask = tick.Ask;
    bar.Open = bar.High = bar.Low = bar.Close = tick.Bid;
    // A new bar starts at its period boundary rather than at the tick time, narrowed to 32-bit
    // seconds.
    bar.Time = static_cast<std::int32_t>(BarStart(tick.Time));
    m_bars.push_back(bar);
    // The handler gets a pointer into m_bars. A later push_back may reallocate the vector, so the
    // pointer should not be kept past the call.
    if (OnBarUpdate) OnBarUpdate(*this, tick, true, &m_bars.back());
}

} // namespace zepora::model
