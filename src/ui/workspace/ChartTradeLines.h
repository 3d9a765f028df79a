#pragma once

#include "chart/control/OverlayGeometry.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zepora::model {
class TCustBillItem;
}
namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

// What a price line on a chart stands for.
struct TradeLineRef {
    std::string billId;
    bool pendingOrder = false;
    chart::OverlayKind kind = chart::OverlayKind::Position;
};

// Turns the session's open positions and pending orders of a symbol into price lines: the open or entry
// price labelled with ticket, side and volume (a position also with its floating profit), and the
// stop-loss and take-profit of each (none for a level of 0). A bill's line keeps its id from one build
// to the next, so a drag under way survives the pushes and ticks that build the lines again.
class ChartTradeLines {
public:
    explicit ChartTradeLines(session::TAppDM& dm) : m_dm(dm) {}

    // `interactive`: the lines may be dragged and closed (the symbol can be traded and prices are live).
    std::vector<chart::OverlayLine> Build(const std::string& symbol, bool interactive);
    const TradeLineRef* Find(int id) const;

    static QColor SideColour(bool buy);
    static QColor LevelColour(chart::OverlayKind kind);

private:
    void addBill(std::vector<chart::OverlayLine>& lines, const model::TCustBillItem& bill, bool pendingOrder,
                 bool interactive);
    int idOf(const std::string& billId, bool pendingOrder, chart::OverlayKind kind);
    QString word(const char* key, const char* chinese) const;

    session::TAppDM& m_dm;
    std::map<std::pair<std::string, int>, int> m_ids;
    std::map<int, TradeLineRef> m_refs;
};

} // namespace zepora::ui
