// The chart's property setters: what each one hands down to the engines and painters.
#include "chart/control/TGPPane.h"

#include "core/Gbk.h"

namespace zepora::chart {

namespace {
constexpr int kTimeShare = TGP::kPanes;     // the time-share price engine
constexpr int kTimeShareVol = TGP::kPanes + 1;
} // namespace

std::string WeekName(TWeekStyle style)
{
    static const char* const names[] = {"1分钟", "5分钟", "10分钟", "15分钟", "30分钟", "1小时",
                                        "4小时", "日线",  "周线",   "月线",   "分笔线", ""};
    return names[static_cast<int>(style)];
}

void TGP::SetLeftBar(int value)
{
    if (value < 0 || value > BarCount() - 1)
        return;
    m_view.leftBar = value;
    // A view put somewhere stays there when ticks, a new size or a new scale came before the next paint:
    // that paint starts counting from this bar instead of keeping the right end of the last paint's view.
    m_view.lastLeftBar = value;
    m_view.lastWidth = 0;
    m_newestShown = m_visibleBars > 0 && value + m_visibleBars >= BarCount();
    Redraw();
}

void TGP::SetScale(int value)
{
    if (value < 2)
        return;
    m_view.scale = value;
    Redraw();
}

void TGP::SetIndent(bool on)
{
    m_view.gap = on ? kRightGap : 0;
    // A view showing the newest bar moves with it; one scrolled back stays where it is.
    if (m_newestShown)
        m_view.leftBar = BarCount() + 1;
    Redraw();
}

void TGP::SetPrevClose(double value)
{
    m_props.PrevClose = value;
    forEngines([value](Pane& p) { p.engine->PreviousClose = value; });
    Redraw();
}

void TGP::SetHigh(bool value)
{
    m_props.High = value;
    forEngines([value](Pane& p) { p.painter.Settings.High = value; });
    Redraw();
}

void TGP::SetFormatStr(const std::string& value)
{
    m_props.FormatStr = value;
    Redraw();
}

void TGP::SetStkName(const std::string& value)
{
    m_props.StkName = value;
    Redraw();
}

void TGP::SetStkLabel(const std::string& value)
{
    m_props.StkLabel = value;
    Redraw();
}

void TGP::SetDigits(int value)
{
    m_props.Digits = value;
    // Every pane's axis takes the symbol's decimals: an indicator of a five-decimal price reads in them.
    forEngines([value](Pane& p) { p.painter.Settings.Digits = value; });
    Redraw();
}

void TGP::SetShowFs(bool value)
{
    // The frame feeds the view's minutes; it learns of the switch through OnViewChanged.
    const bool changed = m_props.ShowFs != value;
    m_props.ShowFs = value;
    Redraw();
    if (changed && OnViewChanged)
        OnViewChanged(*this);
}

void TGP::SetShowCursor(bool value)
{
    const bool changed = m_props.ShowCursor != value;
    m_props.ShowCursor = value;
    forEngines([value](Pane& p) { p.painter.Settings.ShowCursor = value; });
    if (!value)
        CursorX = CursorY = -1;
    Redraw();
    if (changed && OnViewChanged)
        OnViewChanged(*this);
}

void TGP::SetShowTab(bool value)
{
    m_props.ShowTab = value;
    fitHeights();
    Redraw();
}

void TGP::SetShowBottom(bool value)
{
    m_props.ShowBottom = value;
    m_panes[kTimeShareVol]->painter.Settings.ShowDateAxis = value;
    m_panes[static_cast<size_t>(m_props.TechWindows - 1)]->painter.Settings.ShowDateAxis = value;
    Redraw();
}

void TGP::SetShowTop(bool value)
{
    m_props.ShowTop = value;
    m_panes[0]->painter.Settings.ShowTitle = value;
    m_panes[kTimeShare]->painter.Settings.ShowTitle = value;
    Redraw();
}

void TGP::SetShowLeft(bool value)
{
    m_props.ShowLeft = value;
    m_panes[kTimeShare]->painter.Settings.ShowLeft = value;
    m_panes[kTimeShareVol]->painter.Settings.ShowLeft = value;
    Redraw();
}

void TGP::SetShowRight(bool value)
{
    m_props.ShowRight = value;
    m_panes[kTimeShare]->painter.Settings.ShowRight = value;
    m_panes[kTimeShareVol]->painter.Settings.ShowRight = value;
    Redraw();
}

void TGP::SetShowBoard(bool value)
{
    m_props.ShowBoard = value;
    Redraw();
}

void TGP::SetShowHighLow(bool value)
{
    m_props.ShowHighLow = value;
    forEngines([value](Pane& p) { p.painter.Settings.ShowHighLow = value; });
    Redraw();
}

void TGP::SetShowMenu(bool value)
{
    // The context menu itself comes with the chart's mouse interaction; the flag is kept for it.
    m_props.ShowMenu = value;
    Redraw();
}

void TGP::SetShowBar3d(bool value)
{
    m_props.ShowBar3d = value;
    forEngines([value](Pane& p) { p.painter.Settings.ShowBar3d = value; });
    Redraw();
}

void TGP::SetShowCurWindow(bool value)
{
    m_props.ShowCurWindow = value;
    forEngines([value](Pane& p) { p.painter.Settings.ShowCurWindow = value; });
    Redraw();
}

void TGP::SetShowHint(bool value)
{
    m_props.ShowHint = value;
}

void TGP::SetZiXuan(bool value)
{
    m_props.ZiXuan = value;
    Redraw();
}

void TGP::SetLineColor(const QColor& value)
{
    m_props.LineColor = value;
    forEngines([value](Pane& p) { p.painter.Settings.LineColor = toBgr(value); });
    Redraw();
}

void TGP::SetFillColor(const QColor& value)
{
    m_props.FillColor = value;
    Redraw();
}

void TGP::SetFillStyle(BackStyle value)
{
    m_props.FillStyle = value;
    Redraw();
}

void TGP::SetKStyle(TKStyple value)
{
    m_props.KStyle = value;
    forEngines([value](Pane& p) { p.painter.Settings.KStyle = static_cast<int>(value); });
    Redraw();
}

void TGP::SetBoradWidth(int value)
{
    m_props.BoradWidth = value;
    Redraw();
}

void TGP::SetBoardFont(const QFont& value)
{
    m_props.BoardFont = value;
    Redraw();
}

void TGP::SetFsAll(bool value)
{
    m_props.FsAll = value;
    m_panes[kTimeShare]->painter.Settings.FsAll = value;
    Redraw();
}

void TGP::SetFsFull(bool value)
{
    m_props.FsFull = value;
    m_panes[kTimeShare]->painter.Settings.FsFull = value;
    Redraw();
}

void TGP::SetPR10(bool value)
{
    m_props.PR10 = value;
    Redraw();
}

void TGP::SetFsRow(int value)
{
    m_props.FsRow = value;
    Redraw();
}

void TGP::SetFsCol(int value)
{
    m_props.FsCol = value;
    Redraw();
}

void TGP::SetZhouQi(TWeekStyle value)
{
    m_props.ZhouQi = value;
    const std::string name = WeekName(value);
    const std::string key = "Week" + std::to_string(static_cast<int>(value));
    m_props.Week = name.empty() ? std::string() : Text(key.c_str(), name.c_str());
    forEngines([value](Pane& p) { p.painter.Settings.ZhouQi = value; });
    Redraw();
}

void TGP::SetQuanStyle(TQuanStyle value)
{
    m_props.QuanStyle = value;
    m_panes[0]->engine->SetAdjustment(static_cast<int>(value));
    for (int i = 0; i < kPanes; ++i)
        runPane(i);
    SetShowFs(false);
}

void TGP::SetColor(const QColor& value)
{
    m_props.Color = value;
    forEngines([value](Pane& p) { p.painter.Settings.Color = toBgr(value); });
    Redraw();
}

} // namespace zepora::chart
