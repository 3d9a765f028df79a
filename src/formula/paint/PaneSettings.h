#pragma once

namespace zepora::formula::paint {

// Bar period of the chart; selects the date label format of the date axis.
enum class TWeekStyle { wsMin1, wsMin5, wsMin10, wsMin15, wsMin30, wsH1, wsH4, wsDay, wsWeek, wsMonth, wsFenBi, wsNone };

// What the chart hands every pane engine: the pane's own options and the chart's display settings.
// Colours are 0x00BBGGRR values, as the formula language writes them.
struct TPaneSettings {
    bool ShowTitle = true;
    bool ShowDateAxis = false;
    bool ShowRight = true;
    bool ShowLeft = true;

    unsigned LineColor = 0x000080; // maroon
    unsigned Color = 0x000000;     // background the chart fills the bitmap with
    bool ShowBar3d = false;
    int KStyle = 0; // 0 candlesticks, 1 bar ticks
    bool High = false;
    bool ShowHighLow = false;
    bool ShowCursor = false;
    bool FsAll = true;
    bool FsFull = false;
    TWeekStyle ZhouQi = TWeekStyle::wsDay;
    int Digits = 2;

    bool Master = false; // the pane that draws price bars by default
    bool ShowCurWindow = true; // the active pane is marked
    bool Active = false;       // this is the chart's active pane: a 1-pixel frame around the whole pane
    bool Focused = false;      // the chart holds the input focus (kept for the pane; draws nothing)
};

} // namespace zepora::formula::paint
