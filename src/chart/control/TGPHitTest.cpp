// Which region lies under the mouse, the cursor shapes, and the drags of the board edge, the pane
// separators and the view.
#include "chart/control/TGPPane.h"

#include <algorithm>

namespace zepora::chart {

namespace {

// Left and top edges inside, right and bottom edges outside.
bool inside(const QPoint& p, int left, int top, int right, int bottom)
{
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
}

constexpr int kMinPaneHeight = 20;
constexpr int kMinBoardWidth = 150;

} // namespace

TWeiStyle TGP::HitTest(int x, int y)
{
    const QPoint at(x, y);
    const int wc = width();
    const int hc = height();
    const int bw = m_props.BoradWidth;
    TWeiStyle ws = TWeiStyle::wsNone;
    m_hitPane = -1;
    m_hitSeparator = -1;
    int w = wc;
    if (m_props.ShowBoard) {
        if (inside(at, wc - bw, 0, wc, hc) || inside(at, wc - bw, m_boardSplit, wc, hc - kTabHeight)) {
            ws = inside(at, wc - bw, m_boardSplit, wc, hc - kTabHeight) ? TWeiStyle::wsFenJia : TWeiStyle::wsInfo;
            if (CursorY != kKeyboardCursor)
                CursorX = CursorY = -1;
        }
        if (inside(at, wc - bw, hc - kTabHeight, wc, hc))
            ws = TWeiStyle::wsBTab;
        if (inside(at, wc - bw - 1, 0, wc - bw + 1, hc))
            ws = TWeiStyle::wsBSize;
        w = wc - bw - 2;
    }
    const int lx = m_props.ShowLeft ? kAxisWidth : 0;
    const int n = m_props.TechWindows;
    if (m_props.ShowFs) {
        if (ws == TWeiStyle::wsNone)
            ws = timeShareRegion(at);
    } else if (n == 1) {
        // One pane is everything, but the board's edge can still be dragged.
        if (ws != TWeiStyle::wsBSize) {
            ws = TWeiStyle::wsGS1;
            m_hitPane = 0;
        }
        if (inside(at, lx, hc - kTabHeight, w, hc))
            ws = TWeiStyle::wsTab;
    } else {
        if (inside(at, lx, hc - kTabHeight, w, hc))
            ws = TWeiStyle::wsTab;
        auto plotRight = [this, w](int i) {
            return w - (m_panes[static_cast<size_t>(i)]->painter.Settings.ShowRight ? kAxisWidth : 0);
        };
        for (int i = 0, top = 0; ws == TWeiStyle::wsNone && i < n; top += PaneHeight(i), ++i)
            if (inside(at, 0, top + 1, plotRight(i), top + PaneHeight(i) - 1)) {
                ws = static_cast<TWeiStyle>(static_cast<int>(TWeiStyle::wsGS1) + i);
                m_hitPane = i;
            }
        for (int i = 1; ws == TWeiStyle::wsNone && i < n; ++i) {
            const int top = PaneTop(i);
            if (inside(at, lx, top - 1, plotRight(i), top + 1)) {
                ws = TWeiStyle::wsKSize;
                m_hitSeparator = i;
            }
        }
    }
    m_weiStyle = ws;
    setCursorShape(at);
    return ws;
}

void TGP::setCursorShape(const QPoint& at)
{
    if (m_weiStyle == TWeiStyle::wsKSize || m_weiStyle == TWeiStyle::wsFSize)
        setCursor(Qt::SplitVCursor);
    else if (m_weiStyle == TWeiStyle::wsBSize)
        setCursor(Qt::SplitHCursor);
    else if (m_tool.Drawing)
        setCursor(Qt::CrossCursor);
    else if (lineUnder(at) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

// The board is at least 150 pixels and less than four fifths of the control wide.
void TGP::dragBoardEdge(int x)
{
    const int w = width() - x;
    if (w > kMinBoardWidth && w < width() * 4 / 5)
        SetBoradWidth(w);
}

// The separator moves while both panes beside it stay above 20 pixels high.
void TGP::dragSeparator(int y)
{
    const int below = m_hitSeparator;
    if (below < 1 || below >= m_props.TechWindows)
        return;
    const int d = y - DragY;
    Pane& upper = *m_panes[static_cast<size_t>(below - 1)];
    Pane& lower = *m_panes[static_cast<size_t>(below)];
    if (upper.height + d <= kMinPaneHeight || lower.height - d <= kMinPaneHeight)
        return;
    upper.height += d;
    lower.height -= d;
    DragY = y;
    Redraw();
}

// One bar a pixel: dragging to the right brings older bars in.
void TGP::dragScroll(int x)
{
    const int last = std::max(0, BarCount() - m_visibleBars);
    m_view.leftBar = std::clamp(std::min(m_view.leftBar, last) + DragX - x, 0, last);
    DragX = x;
    Redraw();
}

} // namespace zepora::chart
