// Pane heights, the pane count, the horizontal view, zoom and the keyboard cursor.
#include "chart/control/TGPPane.h"

#include <algorithm>
#include <numeric>

namespace zepora::chart {

int TGP::availableHeight() const
{
    return m_props.ShowTab ? height() - kTabHeight : height();
}

void TGP::fitHeights()
{
    const std::vector<int> heights = FitPaneHeights(availableHeight(), m_props.TechWindows);
    for (int i = 0; i < kPanes; ++i)
        m_panes[static_cast<size_t>(i)]->height = i < static_cast<int>(heights.size()) ? heights[static_cast<size_t>(i)] : 0;
    m_layoutHeight = availableHeight();
}

void TGP::refitOnResize()
{
    std::vector<int> old;
    for (int i = 0; i < m_props.TechWindows; ++i)
        old.push_back(m_panes[static_cast<size_t>(i)]->height);
    const std::vector<int> heights = ResizePaneHeights(old, m_layoutHeight, availableHeight());
    for (size_t i = 0; i < heights.size(); ++i)
        m_panes[i]->height = heights[i];
    m_layoutHeight = availableHeight();
}

int TGP::PaneHeight(int pane) const
{
    if (pane < 0 || pane >= m_props.TechWindows)
        return 0;
    return m_panes[static_cast<size_t>(pane)]->height;
}

int TGP::PaneTop(int pane) const
{
    int y = 0;
    for (int i = 0; i < pane && i < m_props.TechWindows; ++i)
        y += m_panes[static_cast<size_t>(i)]->height;
    return y;
}

int TGP::PaneAt(const QPoint& at) const
{
    if (at.x() < 0 || at.x() >= PanesWidth())
        return -1;
    int y = 0;
    for (int i = 0; i < m_props.TechWindows; ++i) {
        const int h = m_panes[static_cast<size_t>(i)]->height;
        if (at.y() >= y && at.y() < y + h)
            return i;
        y += h;
    }
    return -1;
}

void TGP::SetTechWindows(int v)
{
    const int old = m_props.TechWindows;
    if (v < 1 || v > kPanes || v == old)
        return;
    m_panes[static_cast<size_t>(m_activePane)]->painter.Settings.Active = false;
    m_panes[static_cast<size_t>(old - 1)]->painter.Settings.ShowDateAxis = false;
    m_props.TechWindows = v;
    for (int i = old; i < v; ++i)
        runPane(i);
    m_panes[static_cast<size_t>(v - 1)]->painter.Settings.ShowDateAxis = m_props.ShowBottom;
    if (m_activePane >= v)
        m_activePane = v - 1;
    m_panes[static_cast<size_t>(m_activePane)]->painter.Settings.Active = true;
    fitHeights();
    Redraw();
}

int TGP::PanesWidth() const
{
    return m_props.ShowBoard ? width() - m_props.BoradWidth : width();
}

int TGP::axesWidth() const
{
    const auto& s = m_panes[0]->painter.Settings;
    return (s.ShowLeft ? kAxisWidth : 0) + (s.ShowRight ? kAxisWidth : 0);
}

void TGP::ZoomIn()
{
    if (m_props.ShowFs || m_view.scale * 6 >= PanesWidth())
        return;
    m_view.scale *= 2;
    Redraw();
}

void TGP::ZoomOut()
{
    if (m_props.ShowFs || m_view.scale < 2)
        return;
    m_view.scale = std::max(m_view.scale / 2, 1);
    Redraw();
}

// Left and right keys walk a cursor from bar to bar, scrolling the view at its edges.
void TGP::keyCursor(bool right)
{
    const int count = BarCount();
    const formula::paint::TGSPainter& master = m_panes[0]->painter;
    // The keyboard cursor's own bar: keys pressed faster than the chart paints each move it one bar.
    int b = -1;
    if (m_props.ShowCursor)
        b = CursorY == kKeyboardCursor ? CursorX : master.CursorBar();
    if (!right) {
        if (b < 0)
            b = count - 1;
        if (b > count)
            b = count - 1;
        if (b > 0)
            --b;
        if (b < m_view.leftBar) {
            if (m_view.leftBar >= 1)
                --m_view.leftBar;
            else
                b = 0;
        }
    } else {
        if (b < 0)
            b = m_view.leftBar;
        if (b < count - 1)
            ++b;
        // A cursor past the last bar the view shows moves the view on by one. Counted by the panes'
        // width instead, it would walk on behind the right axis, out of sight.
        if (b > m_view.leftBar + m_visibleBars - 1 && b < count)
            ++m_view.leftBar;
    }
    CursorX = b;
    CursorY = kKeyboardCursor;
    SetShowCursor(true);
}

} // namespace zepora::chart
