#pragma once

#include "chart/control/TradeMarkers.h"
#include "model/TCustHistorys.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

// The account's closed trades as markers for the charts of their symbol. They come from the history the
// session holds (the trades closed since it began, and whatever the history grid searched); only when a
// chart's view reaches back before that is the dealer asked, once, for the trades closed since that
// chart's oldest bar.
class ChartTradeMarkers {
public:
    explicit ChartTradeMarkers(session::TAppDM& dm);

    std::vector<chart::TradeMarker> Build(const std::string& symbol);
    // Seconds since 1970 on the dealer's clock from which the closed trades are held.
    std::int64_t CoveredFrom() const { return m_coveredFrom; }
    void SetCoveredFrom(std::int64_t time) { m_coveredFrom = time; }
    // Asks for the trades closed from `from` up to CoveredFrom; false when nothing was asked for or the
    // request failed (the debug log says why).
    bool Fetch(std::int64_t from);
    int Requests() const { return m_requests; }

private:
    void add(std::vector<chart::TradeMarker>& out, std::set<std::string>& seen, const model::TCustHistoryItem& h,
             const std::string& symbol) const;

    session::TAppDM& m_dm;
    model::TCustHistorys m_older; // fetched, closed before the session's period
    std::int64_t m_coveredFrom = 0;
    int m_requests = 0;
};

} // namespace zepora::ui
