#pragma once

#include "model/BarProtocol.h"
#include "model/TChartData.h"
#include "model/TLinkSettings.h"
#include "model/TTickRec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zepora::model {

// The bars of one symbol in one period for one chart: history from the chart-data link, the last bar
// kept current (and new bars opened) by the live ticks.
class TChartDataContainer {
public:
    using DataLoadedHandler = std::function<void(TChartDataContainer& sender)>;
    using BarUpdateHandler =
        std::function<void(TChartDataContainer& sender, const TTickRec& tick, bool isNewBar, TChartData* lastBar)>;
    // Makes the data link; its received bodies must end in OnRevData.
    using LinkFactory = std::function<std::unique_ptr<TDataLink>(TChartDataContainer& series)>;

    static constexpr int kConnectAttempts = 4;

    TChartDataContainer() = default;
    virtual ~TChartDataContainer();
    TChartDataContainer(const TChartDataContainer&) = delete;
    TChartDataContainer& operator=(const TChartDataContainer&) = delete;

    std::string Symbol;            // the trading symbol whose ticks feed the last bar
    double DayStartOffset = 0;     // fraction of a day after midnight that ends a daily bar
    TLinkSettings LinkSettings;
    DataLoadedHandler OnDataLoaded;
    BarUpdateHandler OnBarUpdate;

    // Stores a copy of the 148-byte request (shorter blocks are padded with zeros).
    void SetRequest(std::string_view request);
    const std::string& Request() const { return m_request; }
    std::int32_t Period() const { return BarRequestPeriod(m_request); }

    // Connects (up to 4 attempts) and sends the request; false when no connection came up or the send failed.
    bool RequestHistory();
    // Stops a RequestHistory waiting for its connection (called from inside that wait) and drops the link.
    void CancelRequest();
    // An answer from the data link; ignored when it does not match the stored request.
    void OnRevData(const char* data, int len);

    int BarCount() const { return static_cast<int>(m_bars.size()); }
    TChartData* BarAt(int index);
    TChartData* LastBar();
    void Clear() { m_bars.clear(); }

    void ApplyTick(const TTickRec& tick);
    bool SameBar(std::int64_t barTime, std::int64_t tickTime) const;
    std::int64_t BarStart(std::int64_t time) const;

    void SetLinkFactory(LinkFactory factory) { m_linkFactory = std::move(factory); }
    TDataLink* Link() const { return m_link.get(); }

    // The oldest bar time accepted from history: five years before now on the local clock. Tests override.
    virtual std::int64_t OldestAcceptedTime() const;

private:
    std::string m_request = std::string(barproto::kRequestSize, '\0');
    std::vector<TChartData> m_bars;
    LinkFactory m_linkFactory;
    std::unique_ptr<TDataLink> m_link;
    bool m_cancelled = false;
};

} // namespace zepora::model
