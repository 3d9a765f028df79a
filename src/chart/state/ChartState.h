#pragma once

#include <QJsonObject>

#include <cstdint>
#include <string>
#include <vector>

namespace zepora::formula::paint {
struct XXLine;
}

namespace zepora::chart {

class TfrmStockChart;

// A line object of the price pane anchored where it belongs: by the start time of its bars (seconds, as
// the bar series keeps them) and by price, so it stays on its candles whatever bars come or go.
struct DrawingAnchor {
    std::int64_t time = 0;
    double price = 0;
};

struct SavedDrawing {
    int kind = 2;
    std::uint32_t colour = 0xC0C0C0; // 0x00BBGGRR as the painter keeps it
    int penWidth = 1;
    int fontSize = 9;
    std::string text; // code page 936
    DrawingAnchor a, b;
    bool locked = false;
};

// What a chart tab shows, enough to show it again: symbol and period, bar style, the indicator template,
// the scale, the view (following the newest bar, else the time of the leftmost bar) and the crosshair.
// Drawings are kept by symbol and period (DrawingStore); `drawings` carries them to and from JSON.
struct ChartState {
    std::string symbol;
    int period = 30;
    bool candles = true;
    std::vector<std::string> indicators; // template names (code page 936)
    int scale = 7;
    bool followNewest = true;
    std::int64_t leftBarTime = 0;
    bool crosshair = false;
    std::vector<SavedDrawing> drawings;
};

// The state of a loaded chart frame.
ChartState CaptureChartState(TfrmStockChart& frame);
// The view, style and crosshair, once the history is in the chart.
void ApplyChartView(TfrmStockChart& frame, const ChartState& state);

QJsonObject ChartStateToJson(const ChartState& state);
// False for an object that is no chart (no symbol); keys it does not know are passed over.
bool ChartStateFromJson(const QJsonObject& object, ChartState& state);

// A line object of the price pane with its anchors as times, and back as bar indices of the chart now.
SavedDrawing SaveDrawing(TfrmStockChart& frame, const formula::paint::XXLine& line);
formula::paint::XXLine LoadDrawing(TfrmStockChart& frame, const SavedDrawing& drawing);

// The index of the bar that starts at `time`, else of the first bar after it (the count when none).
int BarIndexAtTime(TfrmStockChart& frame, std::int64_t time);

} // namespace zepora::chart
