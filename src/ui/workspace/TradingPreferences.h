#pragma once

#include <string>

namespace zepora::ui {

// What a user chose about trading from the chart, kept per account in "ChartTrading.ini" of the data
// directory (one section per account).
struct TradingPreferences {
    bool ShowTrades = true;   // the price lines of positions and orders
    bool ShowMarkers = true;  // the arrows of closed trades
    bool ConfirmDrags = true; // a dragged level is confirmed before it is sent
    bool OneClick = false;    // the one-click panel on the charts
    bool OneClickAccepted = false; // the notice that orders then go without a dialog was accepted

    static TradingPreferences Load(const std::string& dir, const std::string& custId);
    bool Save(const std::string& dir, const std::string& custId) const;
};

} // namespace zepora::ui
