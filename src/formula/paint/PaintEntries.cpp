/*
 * Draws one formula draw entry, chosen by its kind string, over the bars of a pane. Each method
 * turns its arguments into series through series(), walks the bars from drawFirst() (or
 * layout.first) to layout.last, skips any bar for which seriesValue gives no value, and maps
 * values to rows with y(). drawEntry resets the pen, brush and antialiasing before every entry, so
 * one entry's settings never carry into the next. A kind not in its list draws nothing. Up and
 * down colours come from argColour at fixed argument positions for each kind.
 */
#include "formula/paint/PaintSupport.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace zepora::formula::paint {

namespace {
// The colour of down bars and of up candles in 3D and dot styles.
const QColor kAqua(0, 255, 255);
// The outline colour of up candles.
const QColor kUpBar = fromBgr(0x5050FF);
} // namespace

void TGSPainter::drawEntry(const TDrawEntry& e)
{
    m_p->setPen(hairline(QPen(Qt::white, 1, Qt::SolidLine)));
    m_p->setBrush(Qt::NoBrush);
    m_p->setRenderHint(QPainter::Antialiasing, false);
    // Kinds are compared as exact strings. "drawicon" and "drawtext" share a single method.
    if (e.kind == "syline")
        drawSyline(e);
    else if (e.kind == "drawkline")
        drawKLine(e);
    else if (e.kind == "stickline")
        drawStickLine(e);
    else if (e.kind == "volstick")
        drawVolStick(e);
    else if (e.kind == "colorstick")
        drawColorStick(e);
    else if (e.kind == "partline")
        drawPartLine(e);
    else if (e.kind == "ployline")
        drawPloyLine(e);
    else if (e.kind == "drawicon" || e.kind == "drawtext")
        drawIconOrText(e);
    else if (e.kind == "btx")
        drawBtx(e);
    else if (e.kind == "twr")
        drawTwr(e);
}

void TGSPainter::drawSyline(const TDrawEntry& e)
{
    // A first argument that is not a series is read as a number and drawn as a horizontal line
    // across the plot. If NumericValue cannot read it, nothing is drawn.
    if (e.args.empty())
        return;
    m_p->setPen(hairline(parseStyle(m_engine, e.style).pen()));
    m_p->setRenderHint(QPainter::Antialiasing, Settings.High);
    const Tbian* s = series(e.args[0]);
    double number = 0;
    if (!s) {
        if (m_engine.NumericValue(e.args[0], number)) {
            const int yv = y(number);
            m_p->drawLine(m_layout.left, yv, m_layout.plotRight() - 1, yv);
        }
        return;
    }
    bool have = false;
    QPoint prev;
    for (int i = drawFirst(); i <= m_layout.last; ++i) {
        double v = 0;
        if (!seriesValue(s, i, v)) {
            have = false; // a gap breaks the line
            continue;
        }
        const QPoint pt(m_layout.centre(i), y(v));
        if (have)
            m_p->drawLine(prev, pt);
        else
            m_p->drawPoint(pt);
        prev = pt;
        have = true;
    }
}

void TGSPainter::drawKLine(const TDrawEntry& e)
{
    // The arguments are high, low, open and close, in that order.
    if (e.args.size() < 4)
        return;
    const Tbian* h = series(e.args[0]);
    const Tbian* lo = series(e.args[1]);
    const Tbian* o = series(e.args[2]);
    const Tbian* c = series(e.args[3]);
    if (!h || !lo || !o || !c)
        return;
    const int F = static_cast<int>(m_layout.F());
    for (int i = drawFirst(); i <= m_layout.last; ++i) {
        double vh = 0, vl = 0, vo = 0, vc = 0;
        if (!seriesValue(h, i, vh) || !seriesValue(lo, i, vl) || !seriesValue(o, i, vo) || !seriesValue(c, i, vc))
            continue;
        // A bar is up only when the close is strictly above the open. An equal close is drawn as a
        // down bar, filled aqua.
        const bool up = vc > vo;
        const QColor colour = up ? kUpBar : kAqua;
        const int x = m_layout.x(i);
        const int cx = m_layout.centre(i);
        m_p->setPen(hairline(colour));
        m_p->drawLine(cx, y(vh), cx, y(vl));
        // Bar style: a wick with a close tick to the left of the centre and an open tick to the
        // right, with no body.
        if (Settings.KStyle == 1) {
            m_p->drawLine(x, y(vc), cx, y(vc));
            m_p->drawLine(cx, y(vo), x + F, y(vo));
            continue;
        }
        int top = std::min(y(vo), y(vc));
        int bottom = std::max(y(vo), y(vc));
        // The body is at least 1×1 pixels, so a bar whose open equals its close still shows a
        // body.
        const QRect body(x, top, std::max(1, F), std::max(1, bottom - top));
        if (Settings.ShowBar3d && F >= 2) {
            drawBlock(*m_p, body, up ? QColor(Qt::red) : kAqua, true);
        } else if (up) {
            // Hollow: the wick must not show through the body.
            m_p->fillRect(body, background());
            m_p->setBrush(Qt::NoBrush);
            // Shrunk by one pixel because a QRect outline reaches one pixel past its right and
            // bottom edges. The fillRect before it hides the wick inside the body.
            m_p->drawRect(body.adjusted(0, 0, -1, -1));
        } else {
            m_p->fillRect(body, kAqua);
        }
    }
}

void TGSPainter::drawCloseDots()
{
    const Tbian* c = m_engine.FindSeries("close");
    // No dots when l.t is 1 or less, or when there is no close series.
    if (m_layout.t <= 1 || !c)
        return;
    const int F = static_cast<int>(m_layout.F());
    m_p->setPen(Qt::NoPen);
    for (int i = drawFirst(); i <= m_layout.last; ++i) {
        double v = 0, prev = 0;
        if (!seriesValue(c, i, v))
            continue;
        // A bar without a previous close, such as bar 0, counts as down.
        const bool up = seriesValue(c, i - 1, prev) && v > prev;
        m_p->setBrush(up ? QColor(Qt::red) : kAqua);
        // A dot F pixels wide, with its top F/2 rows above the close's row.
        m_p->drawEllipse(QRect(m_layout.x(i), y(v) - F / 2, F, F));
    }
    m_p->setBrush(Qt::NoBrush);
}

void TGSPainter::drawStickLine(const TDrawEntry& e)
{
    if (e.args.size() < 2)
        return;
    const Tbian* a = series(e.args[0]);
    const Tbian* b = series(e.args[1]);
    if (!a || !b)
        return;
    const QColor upColour = argColour(e, 2);
    const QColor downColour = argColour(e, 3);
    for (int i = drawFirst(); i <= m_layout.last; ++i) {
        double va = 0, vb = 0;
        if (!seriesValue(a, i, va) || !seriesValue(b, i, vb))
            continue;
        // The argument 2 colour when the first value is strictly above the second; otherwise
        // (equal included) the argument 3 colour.
        m_p->setPen(hairline(va > vb ? upColour : downColour));
        m_p->drawLine(m_layout.centre(i), y(va), m_layout.centre(i), y(vb));
    }
}

void TGSPainter::drawVolStick(const TDrawEntry& e)
{
    // The arguments are volume, open and close. Each bar rises from the plot's bottom to the row
    // of its volume.
    if (e.args.size() < 3)
        return;
    const Tbian* v = series(e.args[0]);
    const Tbian* o = series(e.args[1]);
    const Tbian* c = series(e.args[2]);
    if (!v || !o || !c)
        return;
    const QColor upColour = argColour(e, 3);
    const QColor downColour = argColour(e, 4);
    const int F = static_cast<int>(m_layout.F());
    const int bottom = m_layout.plotBottom();
    // A stick replaces the bar when l.t is below 1, or on an intraday pane that is not the master.
    const bool asLine = m_layout.t < 1 || (m_engine.Intraday() && !Settings.Master);
    for (int i = drawFirst(); i <= m_layout.last; ++i) {
        double vv = 0, vo = 0, vc = 0;
        if (!seriesValue(v, i, vv) || !seriesValue(o, i, vo) || !seriesValue(c, i, vc))
            continue;
        const bool up = vc > vo;
        const QColor colour = up ? upColour : downColour;
        const int top = y(vv);
        if (asLine) {
            m_p->setPen(hairline(colour));
            m_p->drawLine(m_layout.centre(i), bottom, m_layout.centre(i), top);
            continue;
        }
        const QRect bar(m_layout.x(i), top, std::max(1, F), std::max(1, bottom - top));
        if (Settings.ShowBar3d && F >= 2) {
            drawBlock(*m_p, bar, colour, true);
        } else if (up) {
            m_p->setPen(hairline(colour));
            m_p->setBrush(Qt::NoBrush);
            m_p->drawRect(bar.adjusted(0, 0, -1, -1));
        } else {
            m_p->fillRect(bar, colour);
        }
    }
}

void TGSPainter::drawColorStick(const TDrawEntry& e)
{
    const Tbian* x = e.args.empty() ? nullptr : series(e.args[0]);
    if (!x)
        return;
    const QColor upColour = argColour(e, 1);
    const QColor downColour = argColour(e, 2);
    // Sticks grow from the row of zero. Only values strictly above zero take the up colour; zero
    // and negatives take the down colour.
    const int zero = y(0);
    m_p->setPen(hairline(Qt::white));
    m_p->drawLine(m_layout.left, zero, m_layout.plotRight() - 1, zero);
    const int F = static_cast<int>(m_layout.F());
    for (int i = drawFirst(); i <= m_layout.last; ++i) {
        double v = 0;
        if (!seriesValue(x, i, v))
            continue;
        const QColor colour = v > 0 ? upColour : downColour;
        if (Settings.ShowBar3d && F >= 2) {
            drawBlock(*m_p, QRect(QPoint(m_layout.x(i), zero), QPoint(m_layout.x(i) + F - 1, y(v))), colour, true);
        } else {
            m_p->setPen(hairline(colour));
            m_p->drawLine(m_layout.centre(i), zero, m_layout.centre(i), y(v));
        }
    }
}

void TGSPainter::drawPartLine(const TDrawEntry& e)
{
    const Tbian* x = e.args.empty() ? nullptr : series(e.args[0]);
    if (!x)
        return;
    const QColor upColour = argColour(e, 1);
    const QColor downColour = argColour(e, 2);
    // Each segment joins a bar to the one before it, so the loop starts one bar after the first
    // visible bar and both ends stay on screen.
    for (int i = std::max(m_layout.first + 1, drawFirst()); i <= m_layout.last; ++i) {
        double a = 0, b = 0;
        if (!seriesValue(x, i - 1, a) || !seriesValue(x, i, b))
            continue;
        m_p->setPen(hairline(b > a ? upColour : downColour));
        m_p->drawLine(m_layout.centre(i - 1), y(a), m_layout.centre(i), y(b));
    }
}

void TGSPainter::drawPloyLine(const TDrawEntry& e)
{
    if (e.args.size() < 2)
        return;
    const Tbian* cond = series(e.args[0]);
    const Tbian* x = series(e.args[1]);
    if (!cond || !x)
        return;
    // Looks back from the bar before the first visible one for the last bar whose condition is
    // non-zero, so the line enters from that off-screen point. With none, it starts at the first
    // visible bar.
    int start = m_layout.first;
    for (int i = std::min(m_layout.first - 1, cond->count() - 1); i >= 0; --i) {
        if ((*cond)[i] != 0) {
            start = i;
            break;
        }
    }
    m_p->setPen(hairline(Qt::white));
    bool have = false;
    QPoint prev;
    // Only bars with a non-zero condition become points, and points are joined across the bars
    // between them. A lone point draws nothing.
    for (int i = start; i <= m_layout.last && i < cond->count(); ++i) {
        double v = 0;
        if ((*cond)[i] == 0 || !seriesValue(x, i, v))
            continue;
        const QPoint pt(m_layout.centre(i), y(v));
        if (have)
            m_p->drawLine(prev, pt);
        prev = pt;
        have = true;
    }
}

void TGSPainter::drawIconOrText(const TDrawEntry& e)
{
    // The arguments are condition, price and the icon name or text. Drawing happens only on bars
    // whose condition is exactly 1, and the loop starts at layout.first, not at drawFirst().
    if (e.args.size() < 3)
        return;
    const Tbian* cond = series(e.args[0]);
    const Tbian* price = series(e.args[1]);
    if (!cond || !price)
        return;
    const bool text = e.kind == "drawtext";
    // The icon is looked up as "ic" followed by the third argument.
    const QImage icon = text ? QImage() : iconImage("ic" + e.args[2]);
    const QString shown = text ? fromGbk(drawnText(m_engine, e.args[2])) : QString();
    m_p->setPen(hairline(parseStyle(m_engine, e.style).pen()));
    const int ascent = m_p->fontMetrics().ascent();
    for (int i = m_layout.first; i <= m_layout.last && i < cond->count(); ++i) {
        double v = 0;
        if ((*cond)[i] != 1 || !seriesValue(price, i, v))
            continue;
        if (text)
            m_p->drawText(m_layout.x(i), y(v) + ascent, shown);
        else
            m_p->drawImage(m_layout.x(i), y(v), icon);
    }
}

} // namespace zepora::formula::paint
