// The paint: the panes into one off-screen image, the board beside them, then the image to the screen.
#include "chart/control/TGPPane.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace zepora::chart {

void TGP::BeginUpdate()
{
    ++m_updating;
}

void TGP::EndUpdate()
{
    if (m_updating > 0)
        --m_updating;
    Redraw();
}

bool TGP::canPaint() const
{
    return parentWidget() && isVisible() && m_updating == 0;
}

void TGP::Redraw()
{
    // Marked now, painted once at the next paint event however many changes come before it; ticks
    // faster than the frame rate wait for the next frame.
    m_dirty = true;
    if (!canPaint() || m_frameTimer.isActive())
        return;
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : kFrameMs;
    if (since >= kFrameMs)
        update();
    else
        m_frameTimer.start(static_cast<int>(kFrameMs - since));
}

const QImage& TGP::Image()
{
    if (m_dirty || m_image.size() != size())
        Render();
    else if (m_boardDirty)
        renderBoardOnly();
    return m_image;
}

void TGP::paintEvent(QPaintEvent* event)
{
    if (m_updating > 0)
        return;
    Image();
    QPainter p(this);
    p.drawImage(event->rect(), m_image, event->rect());
    // Over the finished picture: a change of the price lines alone repaints no pane.
    m_overlay->Paint(p);
}

void TGP::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_layoutHeight > 0)
        refitOnResize();
    Redraw();
}

int TGP::CursorBar() const
{
    const formula::paint::TGSPainter& master = m_panes[0]->painter;
    if (m_props.ShowCursor || CursorY == kKeyboardCursor)
        return master.CursorBar();
    // Without the crosshair the panes are not repainted on a mouse move; the bar is read off the
    // master's last layout.
    return CursorX >= 0 && CursorX < PanesWidth() ? master.BarAt(CursorX) : -1;
}

void TGP::fillBackground(QPainter& p, const QRect& r)
{
    if (m_props.FillStyle == BackStyle::wNone) {
        p.fillRect(r, m_props.Color);
        return;
    }
    QLinearGradient g;
    switch (m_props.FillStyle) {
    case BackStyle::wLeft: g = QLinearGradient(r.topLeft(), r.topRight()); break;
    case BackStyle::wRight: g = QLinearGradient(r.topRight(), r.topLeft()); break;
    case BackStyle::wTop: g = QLinearGradient(r.topLeft(), r.bottomLeft()); break;
    case BackStyle::wBottom: g = QLinearGradient(r.bottomLeft(), r.topLeft()); break;
    case BackStyle::wLeftTop: g = QLinearGradient(r.topLeft(), r.bottomRight()); break;
    case BackStyle::wLeftBottom: g = QLinearGradient(r.bottomLeft(), r.topRight()); break;
    case BackStyle::wRightTop: g = QLinearGradient(r.topRight(), r.bottomLeft()); break;
    case BackStyle::wRightBottom: g = QLinearGradient(r.bottomRight(), r.topLeft()); break;
    default: {
        QRadialGradient radial(r.center(), std::max(r.width(), r.height()) / 2.0);
        radial.setColorAt(0, m_props.FillColor);
        radial.setColorAt(1, m_props.Color);
        p.fillRect(r, radial);
        return;
    }
    }
    g.setColorAt(0, m_props.FillColor);
    g.setColorAt(1, m_props.Color);
    p.fillRect(r, g);
}

void TGP::Render()
{
    m_dirty = false;
    m_sincePaint.start();
    m_boardDirty = false;
    if (width() <= 0 || height() <= 0)
        return;
    if (m_image.size() != size())
        m_image = QImage(size(), QImage::Format_RGB32);
    const int W = PanesWidth();
    if (W <= 9) {
        m_image.fill(m_props.Color);
        return;
    }
    if (m_layoutHeight <= 0)
        fitHeights();
    if (m_runPending)
        runShownPanes();
    formula::TGS& master = *m_panes[0]->engine;
    master.IndicatorName = m_props.StkName;
    master.ParamText = m_props.Week;
    m_panes[0]->painter.Settings.Focused = hasFocus();

    const int left = m_panes[0]->painter.Settings.ShowLeft ? kAxisWidth : 0;
    const int right = m_panes[0]->painter.Settings.ShowRight ? kAxisWidth : 0;
    if (CursorY != kKeyboardCursor && (CursorX < left || CursorX > W - right || W < CursorX))
        CursorX = CursorY = -1;
    const int count = BarCount();
    m_visibleBars = StepVisibleRange(m_view, W, axesWidth(), count);

    QPainter p(&m_image);
    paintPanes(p, W);
    if (m_props.ShowBoard)
        paintBoard(p, QRect(W, 0, m_props.BoradWidth, height()));
    raiseKLineEvent();
    paintDrawing(p);
    if (OnPaintOverlay)
        OnPaintOverlay(p);
    m_newestShown = m_view.leftBar + m_visibleBars >= count;
    EndVisibleRange(m_view);
}

void TGP::paintPanes(QPainter& p, int width)
{
    const bool keyboard = CursorY == kKeyboardCursor;
    // Without the crosshair the mouse position draws no cursor lines into the panes.
    const bool cursor = keyboard || (m_props.ShowCursor && CursorX >= 0);
    int y = 0;
    for (int i = 0; i < m_props.TechWindows; ++i) {
        Pane& pane = *m_panes[static_cast<size_t>(i)];
        const QRect area(0, y, width, pane.height);
        y += pane.height;
        if (pane.height <= 0)
            continue;
        fillBackground(p, area);
        int row = -1;
        if (keyboard)
            row = formula::paint::TGSPainter::kCursorIsBar;
        else if (cursor && area.top() < CursorY)
            row = CursorY - area.top();
        pane.painter.Paint(p, area, m_view.leftBar, row, cursor ? CursorX : -1, m_view.scale);
    }
    if (y < height())
        p.fillRect(QRect(0, y, width, height() - y), m_props.Color);
}

void TGP::raiseKLineEvent()
{
    if (!OnShowKLineEvent)
        return;
    formula::TGS& master = *m_panes[0]->engine;
    const int i = CursorBar();
    const formula::Tbian* date = master.FindSeries("date");
    const formula::Tbian* time = master.FindSeries("time");
    if (i < 0 || i >= BarCount() || !date || !time || i >= date->count() || i >= time->count())
        return;
    auto value = [&master, i](const char* name) {
        const formula::Tbian* s = master.FindSeries(name);
        return s && i < s->count() ? (*s)[i] : 0.0;
    };
    const int d = static_cast<int>(std::trunc((*date)[i]));
    const int t = static_cast<int>(std::trunc((*time)[i]));
    TKLineInfo info;
    info.year = d / 10000;
    info.month = d % 10000 / 100;
    info.day = d % 100;
    info.hour = t / 100;
    info.minute = t % 100;
    info.open = value("open");
    info.high = value("high");
    info.low = value("low");
    info.close = value("close");
    OnShowKLineEvent(*this, info);
}

} // namespace zepora::chart
