#pragma once

#include "formula/paint/PaneSettings.h"

#include <QColor>
#include <QFont>
#include <QPoint>

#include <string>

namespace zepora::chart {

using formula::paint::TWeekStyle;

// Bar style of the price pane: candlesticks or open-high-low-close ticks.
enum class TKStyple { ksBar, ksAmericia };
// Price adjustment (the engine's adjustment types 0, 1, 2).
enum class TQuanStyle { qsNone, qsBack, qsBefore };
// Background fill: solid, or a gradient between FillColor and Color in one of the directions.
enum class BackStyle { wNone, wLeft, wRight, wTop, wBottom, wLeftTop, wLeftBottom, wRightTop, wRightBottom, wCenter };
// The region under the mouse at the last hit test.
enum class TWeiStyle {
    wsNone, wsFS, wsVol, wsKx,
    wsGS1, wsGS2, wsGS3, wsGS4, wsGS5, wsGS6, wsGS7, wsGS8, wsGS9, wsGS10,
    wsFSize, wsKSize, wsInfo, wsFenJia, wsBTab, wsBSize, wsTab
};

// The period name a chart shows for its bars ("日线"...), UTF-8; empty for wsNone.
std::string WeekName(TWeekStyle style);

// The chart's published properties with their values at creation. Texts are code page 936 bytes.
struct TGPProperties {
    int LeftBar = 0;
    int Scale = 5;
    int TechWindows = 3;
    double PrevClose = -10000000;
    bool High = false;
    std::string FormatStr = "%7.2f";
    std::string StkName;
    std::string StkLabel = "000001";
    std::string Week;
    int Digits = 0;
    bool ShowFs = false;
    bool ShowCursor = false;
    bool ShowTab = false;
    bool ShowBottom = true;
    bool ShowTop = true;
    bool ShowLeft = true;
    bool ShowRight = true;
    bool ShowBoard = false;
    bool ShowHighLow = true;
    bool ShowMenu = true;
    bool ShowBar3d = true;
    bool ShowCurWindow = true;
    bool ShowHint = false;
    bool ZiXuan = false;
    QColor LineColor = QColor(128, 0, 0); // maroon
    QColor FillColor = Qt::blue;
    BackStyle FillStyle = BackStyle::wNone;
    TKStyple KStyle = TKStyple::ksBar;
    int BoradWidth = 200;
    QFont BoardFont;
    bool FsAll = true;
    bool FsFull = false;
    bool PR10 = false;
    int FsRow = 8;
    int FsCol = 14;
    std::string InfoStr = "\xb7\xd6\xb1\xca"; // "分笔"
    TWeekStyle ZhouQi = TWeekStyle::wsDay;
    TQuanStyle QuanStyle = TQuanStyle::qsNone;
    QColor Color = Qt::black;
};

// The drawing tool: armed by StartDrawing, its first point set by a press on the price pane, finished
// by the release. Points are pixels of the control.
struct TDrawingTool {
    bool Drawing = false;
    int ToolKind = 0;
    QColor ToolColor;
    int ToolWidth = 1;
    std::string ToolText; // code page 936
    int ToolFontSize = 8;
    int PointCount = 0;
    QPoint Points[3];
};

// What the text tool asks for before it places a text: the text (code page 936), its colour and size.
struct TToolText {
    std::string Text;
    QColor Colour;
    int FontSize = 8;
};

// What OnShowKLineEvent reports for the bar under the cursor.
struct TKLineInfo {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double open = 0, high = 0, low = 0, close = 0;
};

} // namespace zepora::chart
