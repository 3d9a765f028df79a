// The paint, in layers. The panes' picture (m_picture) holds everything that stays while the mouse
// moves; the frame (m_image) is that picture with the overlay laid over it (the legend values, the last
// price line, the crosshair with its value and time boxes, the active pane's frame), then the board, the
// drawing in progress and OnPaintOverlay. A crosshair move copies back from the picture only the strips
// the old and the new overlay cover (cursorRegion) and paints the overlay again within them. A tick that
// changes only the newest bars repaints each pane's picture from a little left of them on, where nothing
// else in the pane moved (TGSPainter::ChangedPart); anything else repaints the pictures whole. Things to be laid over the panes (price lines of
// positions and orders) belong in paintOverlay, after the panes' own overlay, so they survive the cursor.
// Both images are at the screen's device pixel ratio: the painters work in logical pixels and their lines
// of width 1 stay one device pixel wide.
#include "chart/control/TGPPane.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
    m_barsOnly = false;
    schedulePaint();
}

void TGP::barsChanged(int from, bool repaint)
{
    // Only the newest bars changed since the picture: the panes can keep what lies left of them.
    if (!m_dirty && !m_barsOnly) {
        m_barsOnly = true;
        m_barsFrom = from;
    }
    m_barsFrom = std::min(m_barsFrom, from);
    if (repaint)
        schedulePaint();
}

void TGP::invalidatePicture()
{
    m_barsOnly = false;
    m_dirty = true;
}

void TGP::schedulePaint()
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

void TGP::redrawCursor()
{
    // A keyboard cursor stands on a bar whose row each pane finds itself: not worth the bookkeeping.
    if (m_dirty || CursorY == kKeyboardCursor || m_keyboardShown || !imageFits())
        return Redraw();
    if (!canPaint()) {
        m_dirty = true;
        return;
    }
    m_cursorDirty = true;
    QRegion changed = cursorRegion() | m_cursorRegion;
    if (m_props.ShowBoard)
        changed += QRect(PanesWidth(), 0, m_props.BoradWidth, height());
    update(changed);
}

bool TGP::imageFits() const
{
    return !m_image.isNull() && m_image.deviceIndependentSize().toSize() == size() &&
           m_image.devicePixelRatio() == devicePixelRatioF();
}

const QImage& TGP::Image()
{
    if (m_dirty || !imageFits())
        Render();
    else if (m_cursorDirty)
        renderCursor();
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
    p.setClipRegion(event->region());
    p.drawImage(QPoint(0, 0), m_image);
    // Over the finished picture: a change of the price lines or trade markers alone repaints no pane.
    m_markers->Paint(p);
    m_overlay->Paint(p);
    m_alertOverlay->Paint(p);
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

bool TGP::fitImages()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_image.size() == pixels && m_image.devicePixelRatio() == dpr)
        return false;
    m_image = QImage(pixels, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(dpr);
    m_picture = QImage(pixels, QImage::Format_RGB32);
    m_picture.setDevicePixelRatio(dpr);
    return true;
}

TGP::PictureView TGP::pictureView(int width) const
{
    PictureView v{m_view.leftBar, m_view.scale, width, {}};
    for (int i = 0; i < m_props.TechWindows; ++i)
        v.heights.push_back(m_panes[static_cast<size_t>(i)]->height);
    return v;
}

void TGP::Render()
{
    m_dirty = false;
    m_cursorDirty = false;
    m_sincePaint.start();
    const bool boardDirty = m_boardDirty;
    m_boardDirty = false;
    bool barsOnly = m_barsOnly;
    const int barsFrom = m_barsFrom;
    m_barsOnly = false;
    m_barsFrom = std::numeric_limits<int>::max();
    if (width() <= 0 || height() <= 0)
        return;
    if (fitImages())
        barsOnly = false;
    const int W = PanesWidth();
    if (W <= 9) {
        m_image.fill(m_props.Color);
        return;
    }
    if (m_props.ShowFs)
        return renderTimeShare(W);
    if (m_layoutHeight <= 0)
        fitHeights();
    if (m_runPending)
        runShownPanes();
    formula::TGS& master = *m_panes[0]->engine;
    master.IndicatorName = m_props.StkName;
    master.ParamText = m_props.Week;
    m_panes[0]->painter.Settings.Focused = hasFocus();

    forgetCursorOutside();
    const int count = BarCount();
    m_visibleBars = StepVisibleRange(m_view, W, axesWidth(), count);
    const PictureView view = pictureView(W);
    barsOnly = barsOnly && view == m_pictureView;
    m_pictureView = view;
    QRegion changed;
    {
        QPainter p(&m_picture);
        if (barsOnly)
            changed = paintChangedBars(p, W, barsFrom);
        else
            paintPanes(p, W);
    }
    if (barsOnly)
        composeBars(changed, barsFrom, boardDirty);
    else
        compose(QRegion());
    m_newestShown = m_view.leftBar + m_visibleBars >= count;
    EndVisibleRange(m_view);
}

void TGP::forgetCursorOutside()
{
    const int W = PanesWidth();
    const int left = m_panes[0]->painter.Settings.ShowLeft ? kAxisWidth : 0;
    const int right = m_panes[0]->painter.Settings.ShowRight ? kAxisWidth : 0;
    if (CursorY != kKeyboardCursor && (CursorX < left || CursorX > W - right || W < CursorX))
        CursorX = CursorY = -1;
}

void TGP::renderCursor()
{
    m_cursorDirty = false;
    forgetCursorOutside();
    ++m_counts.overlayFrames;
    compose(cursorRegion() | m_cursorRegion);
}

// After a tick: the strips the panes painted again, the last price line where it was and where it is, and
// the legends and the board only when they show a bar that changed.
void TGP::composeBars(QRegion changed, int from, bool boardDirty)
{
    if (CursorY == kKeyboardCursor) // its row is the close of its bar: it may move with the tick
        return compose(changed | m_cursorRegion | cursorRegion());
    const int W = PanesWidth();
    changed += lastPriceBand(m_lastPriceRow);
    changed += lastPriceBand(m_panes[0]->painter.LastPriceRow());
    bool legends = false;
    forShownPanes(W, [&](Pane& pane, const QRect&) { legends = legends || pane.painter.LegendBar() >= from; });
    if (legends)
        changed += legendRows();
    compose(changed, boardDirty || CursorBar() >= from);
}

void TGP::compose(const QRegion& changed, bool board)
{
    const bool whole = changed.isEmpty();
    const int W = PanesWidth();
    copyPicture(whole ? QRegion(rect()) : changed);
    QPainter p(&m_image);
    if (!whole)
        p.setClipRegion(changed);
    paintOverlay(p, W);
    m_cursorRegion = cursorRegion();
    m_lastPriceRow = m_props.TechWindows > 0 ? m_panes[0]->painter.LastPriceRow() : -1;
    m_keyboardShown = CursorY == kKeyboardCursor;
    p.setClipping(false);
    if (m_props.ShowBoard && board) {
        paintBoard(p, QRect(W, 0, m_props.BoradWidth, height()));
        m_boardDirty = false;
        ++m_counts.boards;
    }
    raiseKLineEvent();
    if (!whole)
        p.setClipRegion(changed);
    paintDrawing(p);
    if (OnPaintOverlay)
        OnPaintOverlay(p);
}

// Row by row: a painter blitting through a clip of many rectangles walks the whole image.
void TGP::copyPicture(const QRegion& region)
{
    const qreal dpr = m_image.devicePixelRatio();
    const QRect bounds = m_image.rect();
    for (const QRect& logical : region) {
        const QRect r = QRectF(QPointF(logical.topLeft()) * dpr, QSizeF(logical.size()) * dpr)
                            .toAlignedRect()
                            .intersected(bounds);
        if (r.isEmpty())
            continue;
        const size_t bytes = static_cast<size_t>(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(m_image.scanLine(y) + r.left() * 4, m_picture.constScanLine(y) + r.left() * 4, bytes);
    }
}

void TGP::paintPanes(QPainter& p, int width)
{
    const int y = forShownPanes(width, [&](Pane& pane, const QRect& area) {
        fillBackground(p, area);
        pane.painter.PaintPicture(p, area, m_view.leftBar, m_view.scale);
        ++m_counts.wholePanes;
    });
    if (y < height())
        p.fillRect(QRect(0, y, width, height() - y), m_props.Color);
}

QRegion TGP::paintChangedBars(QPainter& p, int width, int from)
{
    QRegion changed;
    forShownPanes(width, [&](Pane& pane, const QRect& area) {
        const QRect part = pane.painter.ChangedPart(area, m_view.leftBar, m_view.scale, from);
        const QRect paint = part.isEmpty() ? area : part;
        ++(part.isEmpty() ? m_counts.wholePanes : m_counts.partPanes);
        p.save();
        p.setClipRect(paint);
        fillBackground(p, area);
        p.restore();
        pane.painter.PaintPicture(p, area, m_view.leftBar, m_view.scale, paint);
        changed += paint;
    });
    return changed;
}

void TGP::paintOverlay(QPainter& p, int width)
{
    const bool keyboard = CursorY == kKeyboardCursor;
    // Without the crosshair the mouse position draws no cursor lines into the panes.
    const bool cursor = keyboard || (m_props.ShowCursor && CursorX >= 0);
    forShownPanes(width, [&](Pane& pane, const QRect& area) {
        int row = -1;
        if (keyboard)
            row = formula::paint::TGSPainter::kCursorIsBar;
        else if (cursor && area.top() < CursorY)
            row = CursorY - area.top();
        pane.painter.PaintOverlay(p, area, row, cursor ? CursorX : -1);
    });
}

int TGP::paneTextHeight()
{
    return QFontMetrics(formula::paint::TGSPainter::PaneFont()).height();
}

QRegion TGP::lastPriceBand(int row) const
{
    const int th = paneTextHeight();
    return row >= 0 ? QRegion(0, row - th / 2 - 2, PanesWidth(), th + 4) : QRegion();
}

QRegion TGP::legendRows() const
{
    QRegion r;
    int y = 0;
    for (int i = 0; i < m_props.TechWindows; ++i) {
        const Pane& pane = *m_panes[static_cast<size_t>(i)];
        if (pane.height > 0)
            r += QRect(0, y, PanesWidth(), pane.painter.Layout().top + 1);
        y += pane.height;
    }
    return r;
}

QRegion TGP::cursorRegion() const
{
    const int W = PanesWidth();
    const int th = paneTextHeight();
    const bool cursor = CursorX >= 0 && CursorY >= 0;
    // The time box is centred on the cursor, held inside the pane, and never wider than this.
    constexpr int kTimeBox = 160;
    QRegion r = legendRows();
    int y = 0;
    for (int i = 0; i < m_props.TechWindows; ++i) {
        const Pane& pane = *m_panes[static_cast<size_t>(i)];
        if (pane.height > 0 && cursor)
            r += QRect(CursorX - kTimeBox, y + pane.height - th - 3, 2 * kTimeBox, th + 3);
        y += pane.height;
    }
    if (m_props.TechWindows > 0)
        r += lastPriceBand(m_panes[0]->painter.LastPriceRow());
    if (cursor) {
        r += QRect(CursorX - 1, 0, 3, height());
        r += QRect(0, CursorY - th / 2 - 3, W, th + 6);
    }
    return r;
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
